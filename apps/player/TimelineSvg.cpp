/*
 * Paints a timeline as the text of one SVG document. The painter lays the lanes out from top to
 * bottom, each one returning the y at which the next begins, and then adds what needs their final
 * bottom: state shades, grid lines and legend. Output gathers in two streams, and the background
 * is joined in front of the foreground, because later SVG elements cover earlier ones. Bars and
 * bands are written in seconds under a scaling transform, while text and marks are converted to
 * pixels first so that they are not stretched.
 */
#include "apps/player/TimelineSvg.h"

#include "apps/player/LabelRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace {

constexpr double kWidth = 1600.0;
constexpr double kLeft = 176.0; // lane titles sit left of the plot
constexpr double kRight = 24.0;
// 1600 - 176 - 24 leaves 1400 pixels, so a run of 700 seconds is drawn at 2 pixels per second.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kTextSize = 11.0;
constexpr double kTitleSize = 18.0;
constexpr double kLaneTitleSize = 12.0;
constexpr double kRowPitch = 14.0; // between label rows, more than a line of kTextSize
constexpr double kLabelGap = 6.0;  // pixels between two labels of a row
constexpr double kStateLabelsTop = 46.0;
constexpr int kStateLabelRows = 4;
constexpr double kBandHeight = 14.0;
constexpr double kAxisHeight = 22.0;
constexpr double kTrackPitch = 17.0; // bar height plus the space between tracks
constexpr double kBarHeight = 15.0;
constexpr double kThinBarHeight = 6.0;
constexpr double kMarkHeight = 16.0;
constexpr double kLanePadding = 6.0;
constexpr double kSwatchRoom = 11.0;      // a state label's colour square and its space
constexpr double kMinimumBarPixels = 1.5; // so that an instant still shows

const char* const kTextColour = "#333333";

struct LaneLook {
    const char* Colour;
    int Rows; // label rows below the lane's bars or marks
};

// Keyed by TimelineLane::Slug. Lane looks a slug up with at(), which throws for an unlisted one,
// so a new lane needs an entry here. Zero rows leave no room for labels below the lane.
const std::map<std::string, LaneLook> kLooks = {
    {"narration", {"#4e79a7", 3}},        {"music", {"#59a14f", 2}},
    {"effects", {"#f28e2b", 2}},          {"voids", {"#7b4f9e", 1}},
    {"distortion-voids", {"#b07aa1", 1}}, {"light", {"#e8b400", 0}},
    {"elements", {"#e15759", 2}},         {"unlocks", {"#9c755f", 3}},
    {"selections", {"#d62728", 3}},       {"gaze", {"#17a2b8", 2}},
    {"scenes", {"#555555", 1}},
};

// Taken in turn by the state's index, so neighbouring states differ and the seventh state has the
// first colour again. A band and its label's square use the same index.
const char* const kStateColours[] = {"#9ecae1", "#fdae6b", "#a1d99b",
                                     "#bcbddc", "#fc9272", "#bdbdbd"};

// Element and paint cues: which way the triangle points and its colour.
struct CueLook {
    bool Shows;
    const char* Colour;
};
// Keyed by TimelineMark::Kind. In a lane of markers, a kind that is not listed here is drawn as a
// diamond in the lane's own colour.
const std::map<std::string, CueLook> kCueLooks = {
    {"SHOW_ELEMENT", {true, "#e15759"}}, {"HIDE_ELEMENT", {false, "#e15759"}},
    {"SHOW_PAINT", {true, "#8e44ad"}},   {"HIDE_PAINT", {false, "#8e44ad"}},
    {"SHOW_WALLS", {true, "#7f7f7f"}},   {"HIDE_WALLS", {false, "#7f7f7f"}},
};

// Prints four decimals and cuts the trailing zeros: 14.5000 becomes 14.5, and 14.0000 becomes 14
// once the bare point is dropped. The zeros of 100 survive because the point stops the cut. A tiny
// negative value such as -0.00001 would end as -0 and is returned as 0.
std::string Number(double aValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", aValue);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') {
        number.pop_back();
    }
    return number == "-0" ? "0" : number;
}

// m:ss with aDecimals places of the seconds.
std::string Clock(double aSeconds, int aDecimals) {
    // Rounding comes before the split into minutes, so that 59.999 with two decimals reads 1:00.00
    // and not 0:60.00.
    double rounded = std::round(aSeconds * std::pow(10.0, aDecimals)) / std::pow(10.0, aDecimals);
    const auto minutes = static_cast<long long>(rounded / 60.0);
    double seconds = rounded - static_cast<double>(minutes) * 60.0;
    char text[48];
    // The width covers the point and the decimals, which pads the seconds to two digits: 65.25
    // with two decimals has width 5 and gives 1:05.25, and 65 with none has width 2 and gives
    // 1:05.
    std::snprintf(text, sizeof text, "%lld:%0*.*f", minutes, aDecimals > 0 ? aDecimals + 3 : 2,
                  aDecimals, seconds);
    return text;
}

// Serves both element text and quoted attributes. Bytes of multi-byte UTF-8 characters pass
// unchanged; without the cast to unsigned char they would be negative where char is signed and
// would be taken for control characters.
std::string Escape(const std::string& aText) {
    std::string escaped;
    for (char c : aText) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            // XML 1.0 allows no other control characters, not even as references.
            bool control =
                static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
            escaped += control ? '?' : c;
        }
    }
    return escaped;
}

// Gives the time twice, rounded to milliseconds and as a clock: 75.5 becomes "75.5 s (1:15.50)".
std::string Moment(double aSeconds) {
    return Number(std::round(aSeconds * 1000.0) / 1000.0) + " s (" + Clock(aSeconds, 2) + ")";
}

// The length is rounded from the exact ends, so it can differ by a millisecond from the difference
// of the two times shown.
std::string SpanTooltip(const TimelineSpan& aSpan) {
    return aSpan.Id + ": " + Moment(aSpan.Start) + " to " + Moment(aSpan.End) + ", " +
           Number(std::round((aSpan.End - aSpan.Start) * 1000.0) / 1000.0) + " s, ended by " +
           aSpan.Ending;
}

std::string MarkTooltip(const TimelineMark& aMark) {
    return aMark.Kind + " " + aMark.Label + " at " + Moment(aMark.Time);
}

// The first step of the axis whose ticks lie at least 70 pixels apart; past an hour, powers
// of ten hours, so that a run of any length gets a handful of ticks.
double TickStep(double aPixelsPerSecond) {
    // A run of 400 seconds has 3.5 pixels per second: 15 seconds would take 52.5 pixels, too few,
    // so the step is 30 seconds at 105 pixels.
    for (double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0}) {
        if (step * aPixelsPerSecond >= 70.0) {
            return step;
        }
    }
    double step = 3600.0;
    // Ends only for a scale above zero. At 0.014 pixels per second, 3600 seconds take 50.4 pixels,
    // so the step grows once to 36000.
    while (step * aPixelsPerSecond < 70.0) {
        step *= 10.0;
    }
    return step;
}

// Greedy interval partitioning: the first track whose last bar ends before this one begins.
std::vector<int> Tracks(const std::vector<TimelineSpan>& aSpans, double aMinimumSeconds,
                        int& aTrackCount) {
    std::vector<double> ends;
    std::vector<int> tracks;
    for (const TimelineSpan& span : aSpans) {
        // Uses the bar's drawn end and not its real one: a very short bar is widened to the
        // minimum, and the next bar must not start beneath the widened part.
        double end = std::max(span.End, span.Start + aMinimumSeconds);
        // A bar may begin exactly where another ends. Spans 0 to 10, 5 to 8 and 10 to 12 get
        // tracks 0, 1 and 0.
        auto free =
            std::find_if(ends.begin(), ends.end(), [&](double aEnd) { return aEnd <= span.Start; });
        if (free == ends.end()) {
            ends.push_back(end);
            tracks.push_back(static_cast<int>(ends.size()) - 1);
        } else {
            *free = end;
            tracks.push_back(static_cast<int>(free - ends.begin()));
        }
    }
    // At least one track, so that a lane without spans keeps the height of one row of bars.
    aTrackCount = std::max(1, static_cast<int>(ends.size()));
    return tracks;
}

// Paints one picture. It keeps references to the metrics and the timeline, so both must outlive
// it, and its streams only grow, so Paint is meant to be called once per object.
class Painter {
public:
    // A run shorter than one second is scaled as if it lasted one, which also keeps an empty
    // timeline from dividing by zero.
    Painter(const TextMetrics& aMetrics, const Timeline& aTimeline)
        : _metrics(aMetrics), _timeline(aTimeline),
          _scale(kPlotWidth / std::max(aTimeline.Length, 1.0)) {}

    std::string Paint() {
        Title();
        // The rows of state labels come first: 46 + 4 * 14 puts the bands at y 102, and 14 for the
        // band plus 22 for the axis starts the lanes at y 138.
        double bandTop = kStateLabelsTop + kStateLabelRows * kRowPitch;
        double lanesTop = bandTop + kBandHeight + kAxisHeight;
        double y = lanesTop;
        for (const TimelineLane& lane : _timeline.Lanes) {
            y = Lane(lane, y);
        }
        double lanesBottom = y;
        // These wait for the lanes because they reach down to the last one's bottom. The axis
        // follows the state shades so that its lines are painted over them.
        StateBackgrounds(bandTop, lanesBottom);
        Axis(bandTop + kBandHeight, lanesBottom);
        States(bandTop);
        // The legend decides where the picture ends, so the height is known only now, and the svg
        // element that states it is written last.
        double height = Legend(lanesBottom + 22.0);
        std::ostringstream svg;
        svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(kWidth)
            << "\" height=\"" << Number(height) << "\" viewBox=\"0 0 " << Number(kWidth) << ' '
            << Number(height) << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" "
            << "font-size=\"" << Number(kTextSize) << "\">\n"
            << "<title>" << Escape(TitleText()) << "</title>\n"
            << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
            << _background.str() << _foreground.str() << "</svg>\n";
        return svg.str();
    }

private:
    double X(double aSeconds) const { return kLeft + aSeconds * _scale; }
    // Scales x only, so inside such a group x and width are seconds while y and height remain
    // pixels. Second 0 lands on the plot's left edge, as it does with X.
    std::string SecondsTransform() const {
        return "translate(" + Number(kLeft) + " 0) scale(" + Number(_scale) + " 1)";
    }
    // The least bar width, turned into seconds for use under SecondsTransform: 1.5 pixels are 0.75
    // seconds at 2 pixels per second.
    double MinimumSeconds() const { return kMinimumBarPixels / _scale; }

    std::string TitleText() const {
        std::string scene = _timeline.SceneName.empty() ? "(unnamed)" : _timeline.SceneName;
        return "Timeline of one run of scene " + scene + ": " + Clock(_timeline.Length, 0) + " (" +
               Number(std::round(_timeline.Length * 100.0) / 100.0) + " s)";
    }

    void Title() { Text(_foreground, 12.0, 28.0, TitleText(), kTitleSize, kTextColour); }

    void Text(std::ostringstream& aOut, double aX, double aY, const std::string& aText,
              double aSize, const char* aColour) const {
        aOut << "<text x=\"" << Number(aX) << "\" y=\"" << Number(aY) << "\"";
        // The root element already sets kTextSize, so only other sizes are written out.
        if (aSize != kTextSize) {
            aOut << " font-size=\"" << Number(aSize) << "\"";
        }
        aOut << " fill=\"" << aColour << "\">" << Escape(aText) << "</text>\n";
    }

    // Shades the states in turn behind all the lanes, so that a cue can be matched by eye to the
    // state it fell in.
    void StateBackgrounds(double aTop, double aBottom) {
        _background << "<g id=\"state-backgrounds\" transform=\"" << SecondsTransform() << "\">\n";
        for (std::size_t i = 0; i < _timeline.States.size(); ++i) {
            const TimelineSpan& state = _timeline.States[i];
            _background << "<rect x=\"" << Number(state.Start) << "\" y=\"" << Number(aTop)
                        << "\" width=\"" << Number(state.End - state.Start) << "\" height=\""
                        << Number(aBottom - aTop) << "\" fill=\""
                        << (i % 2 == 0 ? "#f4f6f8" : "#ffffff") << "\"/>\n";
        }
        _background << "</g>\n";
    }

    void Axis(double aTop, double aBottom) {
        double step = TickStep(_scale);
        _background << "<g id=\"axis\" stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
        // The labels are held apart while the lines are written, since lines belong to the
        // background and labels to the foreground, and one loop produces both.
        std::ostringstream labels;
        labels << "<g id=\"axis-labels\">\n";
        // The small allowance keeps the tick at the very end of the run when the length lies a
        // hair below a multiple of the step.
        for (double t = 0.0; t <= _timeline.Length + 1e-9; t += step) {
            _background << "<line x1=\"" << Number(X(t)) << "\" y1=\"" << Number(aTop) << "\" x2=\""
                        << Number(X(t)) << "\" y2=\"" << Number(aBottom) << "\"/>\n";
            // A label that would pass the plot's right edge is left out; its line is still drawn.
            if (X(t) + 3.0 + _metrics.Width(Clock(t, 0), kTextSize) <= kWidth - kRight) {
                Text(labels, X(t) + 3.0, aTop + 15.0, Clock(t, 0), kTextSize, "#666666");
            }
        }
        _background << "</g>\n";
        labels << "</g>\n";
        _foreground << labels.str();
    }

    // Writes two groups: the bands in seconds, then the labels in pixels, because text inside the
    // scaled group would be stretched sideways.
    void States(double aBandTop) {
        _foreground << "<g id=\"states\" transform=\"" << SecondsTransform() << "\">\n";
        for (std::size_t i = 0; i < _timeline.States.size(); ++i) {
            const TimelineSpan& state = _timeline.States[i];
            _foreground << "<rect class=\"band\" x=\"" << Number(state.Start) << "\" y=\""
                        << Number(aBandTop) << "\" width=\""
                        << Number(std::max(state.End - state.Start, MinimumSeconds()))
                        << "\" height=\"" << Number(kBandHeight) << "\" fill=\""
                        << kStateColours[i % std::size(kStateColours)] << "\"><title>"
                        << Escape(SpanTooltip(state)) << "</title></rect>\n";
        }
        _foreground << "</g>\n<g id=\"state-labels\">\n";
        LabelRows rows(kStateLabelRows, kLabelGap, kWidth - kRight);
        for (std::size_t i = 0; i < _timeline.States.size(); ++i) {
            const TimelineSpan& state = _timeline.States[i];
            double x = X(state.Start);
            // The colour square counts as part of the label, so the room asked for covers both.
            double width = kSwatchRoom + _metrics.Width(state.Label, kTextSize);
            // Row 0 lies next to the bands; a label far above its band names it by its colour.
            int row = rows.Place(x, width);
            if (row >= 0) {
                // Rows count upwards from the bands, hence the subtraction. The descent lifts the
                // baseline so that the tails of letters such as g stay 4 pixels clear of the band.
                double baseline = aBandTop - 4.0 - row * kRowPitch - _metrics.Descent(kTextSize);
                _foreground << "<rect x=\"" << Number(x) << "\" y=\"" << Number(baseline - 8.0)
                            << "\" width=\"8\" height=\"8\" fill=\""
                            << kStateColours[i % std::size(kStateColours)] << "\"/>\n";
                Text(_foreground, x + kSwatchRoom, baseline, state.Label, kTextSize, kTextColour);
            }
        }
        _foreground << "</g>\n";
    }

    // Draws one lane from aTop; returns its bottom.
    double Lane(const TimelineLane& aLane, double aTop) {
        // Throws std::out_of_range when the slug has no entry in kLooks.
        const LaneLook& look = kLooks.at(aLane.Slug);
        _foreground << "<g id=\"lane-" << aLane.Slug << "\">\n";
        _foreground << "<rect x=\"12\" y=\"" << Number(aTop + 5.0)
                    << "\" width=\"10\" height=\"10\" fill=\"" << look.Colour << "\"/>\n";
        Text(_foreground, 28.0, aTop + 14.0, aLane.Title, kLaneTitleSize, kTextColour);
        int trackCount = 1;
        std::vector<int> tracks = Tracks(aLane.Spans, MinimumSeconds(), trackCount);
        // Marks share one line of fixed height, whereas bars need 17 pixels for each track, so
        // three concurrent clips take 51.
        double contentHeight = aLane.Style == LaneStyle::MARKERS || aLane.Style == LaneStyle::TICKS
                                   ? kMarkHeight
                                   : trackCount * kTrackPitch;
        // Bars and Marks both add the labels they could not or did not draw themselves, and
        // PlaceLabels then fits them together into the rows below.
        std::vector<Label> labels;
        Bars(aLane, look, tracks, aTop, labels);
        Marks(aLane, look, aTop, labels);
        double rowsTop = aTop + 2.0 + contentHeight;
        PlaceLabels(labels, look.Rows, rowsTop);
        _foreground << "</g>\n";
        _background << "<line x1=\"0\" y1=\"" << Number(aTop) << "\" x2=\"" << Number(kWidth)
                    << "\" y2=\"" << Number(aTop) << "\" stroke=\"#e4e4e4\"/>\n";
        // A narration lane with one track is 2 + 17 + 3 * 14 + 6 = 67 pixels high. The rows are
        // reserved even when no label uses them.
        return rowsTop + look.Rows * kRowPitch + kLanePadding;
    }

    // A label waiting for a row; its X is in picture pixels, not seconds.
    struct Label {
        double X;
        std::string Text;
    };

    // Draws the spans on the tracks given by index, so aTracks must hold one entry per span.
    // Labels that fit go into a second group in pixels, outside the scaled one; the others are
    // handed to aLabels.
    void Bars(const TimelineLane& aLane, const LaneLook& aLook, const std::vector<int>& aTracks,
              double aTop, std::vector<Label>& aLabels) {
        if (aLane.Spans.empty()) {
            return;
        }
        bool thin = aLane.Style == LaneStyle::THIN_BARS;
        double height = thin ? kThinBarHeight : kBarHeight;
        _foreground << "<g class=\"bars\" transform=\"" << SecondsTransform() << "\" fill=\""
                    << aLook.Colour << "\">\n";
        std::ostringstream inside;
        for (std::size_t i = 0; i < aLane.Spans.size(); ++i) {
            const TimelineSpan& span = aLane.Spans[i];
            // A thin bar is centred in the space of a full one: (15 - 6) / 2 moves it down 4.5
            // pixels.
            double top = aTop + 2.0 + aTracks[i] * kTrackPitch + (kBarHeight - height) / 2.0;
            _foreground << "<rect class=\"bar\" x=\"" << Number(span.Start) << "\" y=\""
                        << Number(top) << "\" width=\""
                        << Number(std::max(span.End - span.Start, MinimumSeconds()))
                        << "\" height=\"" << Number(height) << "\"><title>"
                        << Escape(SpanTooltip(span)) << "</title></rect>\n";
            // A strip's spans are named only in their tooltips.
            if (aLane.Style == LaneStyle::STRIP) {
                continue;
            }
            double width = _metrics.Width(span.Label, kTextSize);
            // Asks for 4 pixels on either side and measures the real length, not the widened one.
            // A bar of 10 seconds at 2 pixels per second is 20 pixels long and takes a label of up
            // to 12.
            if (!thin && width + 8.0 <= (span.End - span.Start) * _scale) {
                Text(inside, X(span.Start) + 4.0, top + kBarHeight - 4.0, span.Label, kTextSize,
                     "#ffffff");
            } else {
                aLabels.push_back({X(span.Start), span.Label});
            }
        }
        _foreground << "</g>\n<g class=\"bar-labels\">\n" << inside.str() << "</g>\n";
    }

    // Draws each mark in a group of its own, so that its title serves as the tooltip of the whole
    // shape. Marks are placed in pixels, which keeps their shape the same at any scale.
    void Marks(const TimelineLane& aLane, const LaneLook& aLook, double aTop,
               std::vector<Label>& aLabels) {
        if (aLane.Marks.empty()) {
            return;
        }
        _foreground << "<g class=\"marks\">\n";
        double middle = aTop + 2.0 + kMarkHeight / 2.0;
        for (const TimelineMark& mark : aLane.Marks) {
            double x = X(mark.Time);
            _foreground << "<g class=\"mark\"><title>" << Escape(MarkTooltip(mark)) << "</title>";
            // The lane's style decides before the mark's kind does: in a lane of ticks even a kind
            // listed in kCueLooks is drawn as a line.
            if (aLane.Style == LaneStyle::TICKS) {
                _foreground << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(middle - 7.0)
                            << "\" x2=\"" << Number(x) << "\" y2=\"" << Number(middle + 7.0)
                            << "\" stroke=\"" << aLook.Colour << "\" stroke-width=\"2\"/>";
            } else if (auto cue = kCueLooks.find(mark.Kind); cue != kCueLooks.end()) {
                _foreground << Triangle(x, middle, cue->second.Shows, cue->second.Colour);
            } else {
                _foreground << Diamond(x, middle, aLook.Colour);
            }
            _foreground << "</g>\n";
            aLabels.push_back({x - 3.0, mark.Label});
        }
        _foreground << "</g>\n";
    }

    // SVG's y grows downwards, so pointing up means a tip with the smaller y: around a middle of
    // 100 the tip lies at 94 and the base at 105.
    static std::string Triangle(double aX, double aMiddle, bool aUp, const char* aColour) {
        double tip = aUp ? aMiddle - 6.0 : aMiddle + 6.0;
        double base = aUp ? aMiddle + 5.0 : aMiddle - 5.0;
        return "<path d=\"M" + Number(aX - 5.0) + ' ' + Number(base) + " L" + Number(aX + 5.0) +
               ' ' + Number(base) + " L" + Number(aX) + ' ' + Number(tip) + " Z\" fill=\"" +
               aColour + "\"/>";
    }

    static std::string Diamond(double aX, double aMiddle, const char* aColour) {
        return "<path d=\"M" + Number(aX) + ' ' + Number(aMiddle - 6.0) + " L" + Number(aX + 6.0) +
               ' ' + Number(aMiddle) + " L" + Number(aX) + ' ' + Number(aMiddle + 6.0) + " L" +
               Number(aX - 6.0) + ' ' + Number(aMiddle) + " Z\" fill=\"" + aColour + "\"/>";
    }

    // Labels are placed from left to right, whichever of bars or marks they came from. The stable
    // sort keeps labels at the same x in the order they were gathered, so equal timelines give
    // equal pictures.
    void PlaceLabels(std::vector<Label>& aLabels, int aRows, double aRowsTop) {
        std::stable_sort(
            aLabels.begin(), aLabels.end(),
            [](const Label& aLeft, const Label& aRight) { return aLeft.X < aRight.X; });
        LabelRows rows(aRows, kLabelGap, kWidth - kRight);
        _foreground << "<g class=\"labels\">\n";
        for (Label& label : aLabels) {
            int row = rows.Place(label.X, _metrics.Width(label.Text, kTextSize));
            // A negative row means that no row had room; the label is dropped, while its bar or
            // mark keeps the tooltip.
            if (row >= 0) {
                // Text is positioned by its baseline, so the ascent is added to the row's top.
                double baseline = aRowsTop + row * kRowPitch + _metrics.Ascent(kTextSize);
                Text(_foreground, label.X, baseline, label.Text, kTextSize, kTextColour);
            }
        }
        _foreground << "</g>\n";
    }

    // Lays the legend's entries out left to right from aTop, wrapping at the right edge;
    // returns the picture's height.
    double Legend(double aTop) {
        struct Entry {
            std::string Shape;
            std::string Text;
        };
        // Centred on the point it is given, as Triangle and Diamond are, so that the legend can
        // place all its shapes alike.
        auto swatch = [](double aX, double aY, const char* aColour, double aHeight) {
            return "<rect x=\"" + Number(aX - 6.0) + "\" y=\"" + Number(aY - aHeight / 2.0) +
                   "\" width=\"12\" height=\"" + Number(aHeight) + "\" fill=\"" + aColour + "\"/>";
        };
        using Shape = std::function<std::string(double, double)>;
        // Square, diamond and line colours are looked up and follow the lanes, but the triangles'
        // colours are written out and have to be kept equal to those in kCueLooks by hand. The
        // functions refer to locals and are called before Legend returns.
        const std::vector<std::pair<Shape, std::string>> entries = {
            {[&](double x, double y) { return swatch(x, y, kStateColours[0], 10.0); },
             "story state"},
            {[&](double x, double y) { return swatch(x, y, kLooks.at("narration").Colour, 10.0); },
             "clip, from play to end, stop or pause"},
            {[&](double x, double y) { return swatch(x, y, kLooks.at("light").Colour, 10.0); },
             "light on"},
            {[&](double x, double y) { return swatch(x, y, kLooks.at("gaze").Colour, 5.0); },
             "looked at"},
            {[&](double x, double y) { return Triangle(x, y, true, "#e15759"); }, "element shown"},
            {[&](double x, double y) { return Triangle(x, y, false, "#e15759"); },
             "element hidden"},
            {[&](double x, double y) { return Triangle(x, y, true, "#8e44ad"); }, "paint shown"},
            {[&](double x, double y) { return Triangle(x, y, false, "#8e44ad"); }, "paint hidden"},
            {[&](double x, double y) { return Triangle(x, y, true, "#7f7f7f"); }, "walls"},
            {[&](double x, double y) { return Diamond(x, y, kLooks.at("selections").Colour); },
             "selection"},
            {[&](double x, double y) {
                 return "<line x1=\"" + Number(x) + "\" y1=\"" + Number(y - 7.0) + "\" x2=\"" +
                        Number(x) + "\" y2=\"" + Number(y + 7.0) + "\" stroke=\"" +
                        kLooks.at("unlocks").Colour + "\" stroke-width=\"2\"/>";
             },
             "unlock"},
        };
        _foreground << "<g id=\"legend\">\n";
        double x = kLeft;
        double y = aTop;
        for (const auto& [shape, text] : entries) {
            // The text starts 18 pixels after the entry's left edge, which leaves room for a shape
            // centred 6 pixels in.
            double width = 18.0 + _metrics.Width(text, kTextSize);
            if (x + width > kWidth - kRight) {
                x = kLeft;
                y += 20.0;
            }
            _foreground << shape(x + 6.0, y) << '\n';
            Text(_foreground, x + 18.0, y + 4.0, text, kTextSize, kTextColour);
            x += width + 22.0;
        }
        Text(_foreground, 12.0, aTop + 4.0, "legend", kLaneTitleSize, kTextColour);
        _foreground << "</g>\n";
        // Leaves 20 pixels below the centre of the last row, however many rows the wrapping made.
        return y + 20.0;
    }

    const TextMetrics& _metrics;
    const Timeline& _timeline;
    double _scale; // pixels per second
    std::ostringstream _background;
    std::ostringstream _foreground;
};

} // namespace

// A fresh painter for each call, so no output of an earlier picture is carried over.
std::string TimelineSvg::Write(const Timeline& aTimeline) const {
    return Painter(_metrics, aTimeline).Paint();
}
