#pragma once
// Where the fortune wheel's art puts its sectors, shared by the art generator (which paints
// them), the menu scene generator (which places the disc) and the menu scene test (which holds
// the drawn wheel against the game's prize table).
//
// The disc turns by the wheel's stop angle about the screen normal, positive counter-clockwise.
// Sector k is painted centred k * kSectorDegrees counter-clockwise from the top of the disc
// image, so when the wheel stops at -k * kSectorDegrees it stands under the fixed pointer at the
// top, and it carries the prize of that stop angle.
namespace wheel_layout {

constexpr int kSectors = 12;
constexpr double kSectorDegrees = 30.0;

// Degrees counter-clockwise from the top of the disc image to the middle of sector k.
constexpr double sector_centre_ccw_deg(int k) { return kSectorDegrees * k; }
// The whole-degree stop angle that brings sector k under the pointer.
constexpr int sector_stop_angle(int k) { return -static_cast<int>(kSectorDegrees) * k; }

}  // namespace wheel_layout
