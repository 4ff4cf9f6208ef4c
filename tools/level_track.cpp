// The track builder: lays a level's description out in the level's own frame.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "level_build.h"

namespace level_gen {

namespace {

class TrackBuilder {
public:
    TrackBuilder(Level& level) : lv_(level) {
        lv_.start = pose_;
        lv_.start.y = kRoadTop;
        // A short stub behind the start point so that the truck is spawned on the road.
        pose_.p = fwd(0) * -kRoadStub;
        straight(kRoadStub);
        pose_ = lv_.start;
        centre_.clear();
        s_ = 0;
    }

    void run(const std::vector<Step>& steps) {
        for (const auto& s : steps) step(s);
        place_checkpoints();
    }

private:
    Level& lv_;
    Pose pose_{{0, 0}, 0, kRoadTop};
    double last_curve_radius_ = 0, last_curve_degrees_ = 0;
    double exit_apron_ = 0, exit_apron_side_ = 0;  // apron to carry into the next straight
    size_t last_straight_ = static_cast<size_t>(-1);
    Pose last_curve_start_;
    // The centre line, sampled every metre, with the inner apron of a curve where there is one.
    struct CentreSample {
        double s;
        Pose pose;
        double apron = 0, side = 0;
        double radius = 0;  // of the curve the sample lies on; 0 on a straight
    };
    std::vector<CentreSample> centre_;
    double s_ = 0;                   // distance driven along the centre line so far
    std::vector<double> check_at_;   // where the truck should turn to the next checkpoint

    void sample(double length, double dy, double apron = 0, double side = 0, double radius = 0) {
        const Pose from = pose_;
        const int n = std::max(1, static_cast<int>(std::ceil(length - 1e-9)));
        for (int i = 1; i <= n; ++i) {
            const double t = length * i / n;
            CentreSample c;
            c.s = s_ + t;
            c.pose.y = from.y + dy * t / length;
            if (radius > 0) {
                const double turn = deg(t / radius) * side;
                const P2 centre = from.p + right_of(from.heading) * (radius * side);
                c.pose.heading = from.heading + turn;
                c.pose.p = centre - right_of(c.pose.heading) * (radius * side);
            } else {
                c.pose.heading = from.heading;
                c.pose.p = from.p + fwd(from.heading) * t;
            }
            c.apron = apron;
            c.side = side;
            c.radius = radius;
            centre_.push_back(c);
        }
        s_ += length;
    }

    // A checkpoint asked for at distance s stands kCheckpointLead further on, along the road as it
    // runs at s (the curve continued on its circle, a straight on its line): the truck turns to the
    // next checkpoint as its nose enters the box, which puts that turn where the description put
    // the checkpoint, and on a curve the pursuit arc from one turning point to the next checkpoint
    // is the curve itself, so the truck leaves the curve on its exit tangent.
    void place_checkpoints() {
        for (double at : check_at_) {
            auto it = std::lower_bound(centre_.begin(), centre_.end(), at - 1e-6,
                                       [](const CentreSample& c, double v) { return c.s < v; });
            if (it == centre_.end()) it = std::prev(centre_.end());
            const CentreSample& c = *it;
            Pose p = c.pose;
            if (c.radius > 0) {
                const P2 centre = c.pose.p + right_of(c.pose.heading) * (c.radius * c.side);
                p.heading = c.pose.heading + deg(kCheckpointLead / c.radius) * c.side;
                p.p = centre - right_of(p.heading) * (c.radius * c.side);
                p.p = p.p + right_of(p.heading) * (c.side * c.apron / 2);
            } else {
                p.p = c.pose.p + fwd(c.pose.heading) * kCheckpointLead;
                // On a ramp the box stands on the surface it reaches.
                auto ahead = std::lower_bound(centre_.begin(), centre_.end(), at + kCheckpointLead - 1e-6,
                                              [](const CentreSample& s, double v) { return s.s < v; });
                if (ahead != centre_.end()) p.y = ahead->pose.y;
            }
            lv_.checkpoints.push_back({p, w() + c.apron + 2 * kKerbWidth});
        }
    }

    double w() const { return lv_.width; }

    // `at`: where along the centre line the piece begins (negative: where the builder stands).
    void add_piece(P2 back, double heading, double length, double y0, double y1, Surface s, double width, bool edges,
                   double extra = 0, double at = -1) {
        RoadPiece p;
        p.r.c = back + fwd(heading) * (length / 2);
        p.r.heading = heading;
        p.r.width = width;
        p.r.length = length + extra;
        p.y0 = y0;
        p.y1 = y1;
        p.surface = s;
        p.edges = edges;
        p.s = at < 0 ? s_ : at;
        p.s_end = p.s + length;
        lv_.road.push_back(p);
    }

    void straight(double length, Surface s = Surface::Road) {
        // The apron of a curve just laid runs on along the first metres of the straight.
        if (exit_apron_ > 0 && s == Surface::Road) {
            const double lead = std::min(length, kApronLead);
            const P2 inward = right_of(pose_.heading) * (exit_apron_side_ * exit_apron_ / 2);
            add_piece(pose_.p + inward, pose_.heading, lead, pose_.y, pose_.y, s, w() + exit_apron_, true);
            sample(lead, 0);
            pose_.p = pose_.p + fwd(pose_.heading) * lead;
            length -= lead;
        }
        exit_apron_ = 0;
        if (length <= 0) return;
        add_piece(pose_.p, pose_.heading, length, pose_.y, pose_.y, s, w(), true);
        sample(length, 0);
        pose_.p = pose_.p + fwd(pose_.heading) * length;
        last_straight_ = lv_.road.size() - 1;
    }

    // Widens the last metres of the straight just laid on the inside of the curve that follows.
    void widen_entry(double apron, double sign) {
        if (last_straight_ + 1 != lv_.road.size()) return;  // the curve does not follow a plain straight
        RoadPiece& prev = lv_.road.back();
        if (prev.surface != Surface::Road || prev.y0 != prev.y1) return;
        const double lead = std::min(prev.r.length, kApronLead);
        const P2 end = prev.r.c + fwd(prev.r.heading) * (prev.r.length / 2);
        prev.r.length -= lead;
        prev.r.c = prev.r.c - fwd(prev.r.heading) * (lead / 2);
        prev.s_end -= lead;
        const P2 inward = right_of(prev.r.heading) * (sign * apron / 2);
        const double heading = prev.r.heading;
        if (prev.r.length <= 0.01) lv_.road.pop_back();
        add_piece(end - fwd(heading) * lead + inward, heading, lead, pose_.y, pose_.y, Surface::Road, w() + apron, true,
                  0, s_ - lead);
    }

    void ramp(double dy) {
        const double length = std::abs(dy) / std::tan(rad(kRampSlopeDeg));
        add_piece(pose_.p, pose_.heading, length, pose_.y, pose_.y + dy, Surface::Deck, w(), true);
        sample(length, dy);
        pose_.p = pose_.p + fwd(pose_.heading) * length;
        pose_.y += dy;
    }

    void curve(double radius, double degrees, int checks) {
        if (radius < w()) fail(lv_.number, "curve radius below the road width");
        last_curve_start_ = pose_;
        last_curve_radius_ = radius;
        last_curve_degrees_ = degrees;
        const double sign = degrees > 0 ? 1 : -1;
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / kArcStepDeg - 1e-9)));
        const double step = degrees / pieces;
        const P2 centre = pose_.p + right_of(pose_.heading) * (radius * sign);
        // A curve is paved wider on its inside, as real roads are: a truck heading for the next
        // checkpoint cuts the corner along the chord, and the apron keeps that line on the road.
        const double span = std::abs(degrees) / std::max(1, checks);
        const double apron = std::min(kApronMax, radius * (1 - std::cos(rad(span) / 2)) * kApronFactor + kApronBase);
        const double width = w() + apron;
        widen_entry(apron, sign);
        // Each box spans the chord of its step, lengthened so that the outer edges meet.
        const double chord = 2 * radius * std::sin(rad(std::abs(step)) / 2);
        const double extra = (width + 2 * apron) * std::tan(rad(std::abs(step)) / 2) + 0.05;
        const double arc = rad(std::abs(degrees)) * radius;
        for (int k = 1; k <= checks; ++k) check_at_.push_back(s_ + arc * k / checks);
        const double s0 = s_;
        sample(arc, 0, apron, sign, radius);
        for (int i = 0; i < pieces; ++i) {
            const double h_mid = pose_.heading + step / 2;
            const P2 inward = right_of(h_mid) * (sign * apron / 2);
            add_piece(pose_.p + inward, h_mid, chord, pose_.y, pose_.y, Surface::Road, width, true, extra,
                      s0 + arc * i / pieces);
            const double h_end = pose_.heading + step;
            // Re-derive from the centre so that rounding does not accumulate along long curves.
            pose_.p = centre - right_of(h_end) * (radius * sign);
            pose_.heading = h_end;
        }
        exit_apron_ = apron;
        exit_apron_side_ = sign;
    }

    void checkpoint() { check_at_.push_back(s_); }

    void causeway(double length) {
        const P2 back = pose_.p;
        const size_t first = lv_.road.size();
        straight(length);
        const double off = w() / 2 + kKerbWidth + kWaterGap + kWaterReach / 2;
        for (double side : {-1.0, 1.0}) {
            FailVolume f;
            // Its own pieces, and the ones it meets end to end.
            for (size_t i = first == 0 ? 0 : first - 1; i <= lv_.road.size(); ++i) f.own.push_back(i);
            f.side = side;
            f.kind = FailKind::WaterBeside;
            f.r.heading = pose_.heading;
            f.r.c = back + fwd(pose_.heading) * (length / 2) + right_of(pose_.heading) * (off * side);
            f.r.width = kWaterReach;
            f.r.length = length;
            lv_.fail.push_back(f);
        }
    }

    void elevated(double deck, double height, FailKind under) {
        ramp(height);
        const P2 back = pose_.p;
        straight(deck, Surface::Deck);
        FailVolume f;
        // The deck and the two ramps.
        for (size_t i = lv_.road.size() - 2; i <= lv_.road.size(); ++i) f.own.push_back(i);
        ramp(-height);
        f.kind = under;
        f.r.heading = pose_.heading;
        f.r.c = back + fwd(pose_.heading) * (deck / 2);
        // Under the deck only: the ramps stand on land, so a truck that slips off a ramp lands on grass.
        f.r.length = deck - 2.0;
        f.r.width = 2 * kRiverReach;
        lv_.fail.push_back(f);
    }

    void gate(double gap) {
        if (gap + 2 * kBarrierSize[0] > w() + 2 * kKerbWidth + 4)
            fail(lv_.number, "gate wider than the road");
        for (double side : {-1.0, 1.0}) {
            Barrier b;
            b.r.heading = pose_.heading;
            b.r.c = pose_.p + right_of(pose_.heading) * (side * (gap / 2 + kBarrierSize[0] / 2));
            b.r.width = kBarrierSize[0];
            b.r.length = kBarrierSize[2];
            lv_.barriers.push_back(b);
        }
    }

    void outer_wall(double degrees) {
        if (std::abs(degrees - last_curve_degrees_) > 1e-6 && std::abs(degrees + last_curve_degrees_) > 1e-6)
            fail(lv_.number, "an outer wall must follow the curve it lines");
        const double sign = last_curve_degrees_ > 0 ? 1 : -1;
        const Pose s = last_curve_start_;
        const P2 centre = s.p + right_of(s.heading) * (last_curve_radius_ * sign);
        const double r_wall = last_curve_radius_ + w() / 2 + kKerbWidth + 1.5 + kBarrierSize[0] / 2;
        const double arc_len = rad(std::abs(last_curve_degrees_)) * r_wall;
        const int blocks = std::max(2, static_cast<int>(arc_len / 7.0));
        for (int i = 0; i <= blocks; ++i) {
            const double h = s.heading + last_curve_degrees_ * i / blocks;
            Barrier b;
            b.r.heading = h;
            b.r.c = centre - right_of(h) * (r_wall * sign);
            b.r.width = kBarrierSize[0];
            b.r.length = kBarrierSize[2];
            lv_.barriers.push_back(b);
        }
    }

    void side_blocks(double length, double spacing) {
        const int count = std::max(1, static_cast<int>(length / spacing));
        for (int i = 0; i < count; ++i) {
            const P2 at = pose_.p - fwd(pose_.heading) * (spacing * (i + 0.5));
            const double side = (i % 2 == 0) ? 1.0 : -1.0;
            Barrier b;
            b.r.heading = pose_.heading;
            // The blocks stand on the road's edge and narrow it: a lane of w - 2 m stays free.
            b.r.c = at + right_of(pose_.heading) * (side * (w() / 2 - 1.0 + kBarrierSize[0] / 2));
            b.r.width = kBarrierSize[0];
            b.r.length = kBarrierSize[2];
            b.look = level_dressing::BlockLook::Crate;  // cargo left on the road, not a road barrier
            lv_.barriers.push_back(b);
        }
    }

    void balls(double ahead, double side) {
        const P2 cross = pose_.p + fwd(pose_.heading) * ahead;
        const double roll_heading = pose_.heading + (side > 0 ? -90.0 : 90.0);  // rolls from `side` across
        const double edge = w() / 2 + kKerbWidth;
        BallRun run;
        run.crossing = cross;
        const double rise = kBallRampLength * std::sin(rad(kBallRampSlopeDeg));
        const P2 ramp_foot = cross + right_of(pose_.heading) * (side * (edge + 0.5));
        const P2 ramp_mid = ramp_foot - fwd(roll_heading) * (kBallRampLength * std::cos(rad(kBallRampSlopeDeg)) / 2);
        run.ramp.c = ramp_mid;
        run.ramp.heading = roll_heading;
        run.ramp.width = 3.0;
        run.ramp.length = kBallRampLength * std::cos(rad(kBallRampSlopeDeg));
        run.ramp_pitch = kBallRampSlopeDeg;  // nose down in the rolling direction
        run.ramp_center_y = rise / 2;
        run.ramp_length = kBallRampLength;
        run.ramp_top.p = ramp_foot - fwd(roll_heading) * (kBallRampLength * std::cos(rad(kBallRampSlopeDeg)) - 1.0);
        run.ramp_top.heading = roll_heading;
        run.ramp_top.y = rise;
        lv_.balls.push_back(run);
        // The catcher on the far side: an Over_Collision block that removes the ball.
        Barrier b;
        b.r.heading = pose_.heading;
        b.r.c = cross - right_of(pose_.heading) * (side * (edge + 3.0 + kBarrierSize[0] / 2));
        b.r.width = kBarrierSize[0];
        b.r.length = 6.0;
        lv_.barriers.push_back(b);
    }

    void bay() {
        // The lot continues the road; the bay stands at its far half, in line with the road so
        // that a truck drives straight in.
        lv_.lot_entry = pose_;
        add_piece(pose_.p, pose_.heading, kLotLength, pose_.y, pose_.y, Surface::Lot, kLotWidth, true);
        Pose b = pose_;
        b.p = pose_.p + fwd(pose_.heading) * (kLotLength - kBayLength / 2 - 3.0);
        lv_.bay = b;
        pose_.p = pose_.p + fwd(pose_.heading) * kLotLength;
    }

    void step(const Step& s) {
        if (lv_.bay) fail(lv_.number, "nothing may follow the parking bay");
        switch (s.op) {
            case Op::Straight: straight(s.a); break;
            case Op::Curve: curve(s.a, s.b, s.n); break;
            case Op::Causeway: causeway(s.a); break;
            case Op::Bridge: elevated(s.a, s.b, FailKind::RiverUnder); break;
            case Op::Gorge: elevated(s.a, s.b, FailKind::ChasmUnder); break;
            case Op::Check: checkpoint(); break;
            case Op::Reset: lv_.resets.push_back(pose_); break;
            case Op::Gate: gate(s.a); break;
            case Op::OuterWall: outer_wall(s.a); break;
            case Op::SideBlocks: side_blocks(s.a, s.b); break;
            case Op::Balls: balls(s.a, s.b); break;
            case Op::Bay: bay(); break;
        }
    }
};

}  // namespace

void lay_track(Level& lv, const std::vector<Step>& steps) { TrackBuilder(lv).run(steps); }

}  // namespace level_gen
