#pragma once
// What the C++ side asks of the page (web/shell.js): options from the address, the storage's
// state, messages on the page, the share sheet and new tabs, the back button and the tilt.
// Every call is on the main thread.
#include <string>

#include "engine/core/input.h"

namespace web::page {

// The address's option NAME (?NAME=value), "" when absent.
std::string option(const std::string& name);
// Why IndexedDB could not be opened ("" when it is open and /data holds its files).
std::string storage_refused();
// Copies /data to IndexedDB; a copy in progress is followed by one more when it ends.
void sync_storage();
// Why the last copy to IndexedDB failed, once ("" otherwise).
std::string storage_failure();
// A touch, click or key: the page may now start sound and ask for the device's orientation.
void user_gesture();

void show_error(const std::string& text);    // over the canvas, in red, with the reason
void show_message(const std::string& text);  // over the canvas
void loaded();                               // the first scene is up: the loading bar goes
void first_frame_drawn();                    // marks the page (data-first-frame: ms since navigation)
// One line of a script's output: the console and <pre id="log">.
void log_line(const std::string& line);
// The script's end: its last line becomes document.title too.
void script_done(int status, int passed, int failed);

bool open_in_new_tab(const std::string& url);  // http and https only
void share_or_copy(const std::string& text);
// True once after share_or_copy handed the text to the browser's share sheet.
bool take_shared_through_sheet();
// True once after the share sheet refused a text that then went to the clipboard instead.
bool take_share_fell_back();
// A notice the canvas shows, for screen readers too (the page's live region).
void announce(const std::string& text);
// True once for each press of the browser's back button or gesture.
bool take_back_press();
// Sets the input's tilt from the device's orientation, where it was granted and reports.
void read_tilt(engine::Input& in);

}  // namespace web::page
