/*
 * Shows the current take as a row to drag out: an arrow, a name and a small picture of its peaks.
 * The timer drives pollTake, which reads the peaks and builds the label once per new path, and
 * paint draws from that stored result. Painting, polling and the mouse handlers each ask
 * getTakeFile afresh, so a file that has gone is neither drawn nor dragged. Until a source is set
 * the row shows no take.
 */
#include "voice/panel/TakeDragRow.h"

#include "platform/DesktopLauncher.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
constexpr float kTextSize = 11.0f;
constexpr float kSilentSize = 8.0f;
constexpr float kMaxBoxWidth = 120.0f;
constexpr float kBoxShare = 0.4f;
constexpr float kMaxArrowWidth = 20.0f;

const juce::Colour kBoxFill { 0xff0b1322 };
const juce::Colour kBars { 0xaa38bdf8 };
const juce::Colour kGrey { 0xff64748b };
const juce::Colour kArrow { 0xff22c55e };
const juce::Colour kName { 0xffcbd5e1 };

const juce::String& arrowText()
{
    static const juce::String arrow = juce::String::charToString ((juce::juce_wchar) 0x2193);
    return arrow;
}

// Made once, so that painting builds no strings.
const juce::String& noTakeText()
{
    static const juce::String text { "No audio take yet" };
    return text;
}

const juce::String& silentText()
{
    static const juce::String text { "silent" };
    return text;
}
} // namespace

TakeDragRow::TakeDragRow()
{
    dragFileOut = [] (const juce::File& file)
    {
        // A copy: the take stays where the recorder put it. Without a window (headless) the
        // framework finds no peer to drag from and does nothing.
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, nullptr, nullptr);
    };
    revealFile = [] (const juce::File& file) { DesktopLauncher::showInFileBrowser (file); };

    // Nothing is polled before the first tick; a paint until then makes the name itself and leaves
    // the box without bars.
    startTimer (pollIntervalMs);
}

TakeDragRow::~TakeDragRow() = default;

void TakeDragRow::setTakeSource (std::function<juce::String()> source)
{
    takeSource = std::move (source);
}

bool TakeDragRow::isTakeFile (const juce::String& path)
{
    // The absolute path test comes before the File is built, because JUCE asserts on relative
    // paths in debug builds.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    return file.exists() && ! file.isDirectory();
}

juce::String TakeDragRow::getTakeFile() const
{
    const auto path = takeSource != nullptr ? takeSource() : juce::String();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    // Only the File object is kept between calls. Whether it exists is asked of the disk each
    // time, so a take deleted under an unchanged path reads as none.
    if (path != probedPath)
    {
        probedFile = juce::File (path);
        probedPath = path;
    }

    return probedFile.exists() && ! probedFile.isDirectory() ? path : juce::String();
}

std::vector<float> TakeDragRow::readPeaks (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // The reader belongs to the caller and is null when no registered format can open the file;
    // the result is then empty and the box stays without bars.
    if (std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) })
        return readPeaks (*reader);

    return {};
}

std::vector<float> TakeDragRow::readPeaks (juce::AudioFormatReader& reader)
{
    const juce::int64 length = reader.lengthInSamples;

    // An empty result, not a row of zeros, which paint would label as silent.
    if (length <= 0)
        return {};

    std::vector<float> result ((size_t) peakCount, 0.0f);
    juce::AudioBuffer<float> buffer (1, samplesPerPeak);

    // Each entry is the peak of the first 256 samples of its ninetieth, not of the whole
    // ninetieth: 90 short reads are cheap enough for the message thread even for a long take.
    for (int i = 0; i < peakCount; ++i)
    {
        // Computed in double, as an integer i / peakCount would be 0 for each entry. In a take of
        // 300 samples entry 89 starts at 296, so its read is cut to the 4 samples left.
        const auto start = (juce::int64) ((double) i / (double) peakCount * (double) length);
        const auto n = (int) std::min<juce::int64> (length - start, samplesPerPeak);

        // A take that one read covers whole is entry 0 alone: the later entries would only read
        // its samples again.
        if (n <= 0 || (i > 0 && length <= samplesPerPeak))
            break;

        buffer.clear();
        // Only the left channel is read, so sound on the right alone counts as silence here.
        reader.read (&buffer, 0, n, start, true, false);
        result[(size_t) i] = buffer.getMagnitude (0, 0, n);
    }

    return result;
}

juce::String TakeDragRow::shownName (const juce::String& path)
{
    // A path without a separator is kept whole; takes/a.wav gives a.wav before the suffix where
    // the separator is a slash.
    return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false) + "  - drag out";
}

void TakeDragRow::pollTake()
{
    const auto path = getTakeFile();

    // A take overwritten under the same path is not read again.
    if (path == shownTakeFile)
        return;

    // Path, peaks and label change together: paint trusts the stored label only while its own path
    // equals this one.
    shownTakeFile = path;
    peaks.clear();
    shownLabel = path.isNotEmpty() ? shownName (path) : juce::String();

    if (path.isNotEmpty())
        peaks = readPeaks (juce::File (path));

    repaint();
}

void TakeDragRow::timerCallback()
{
    pollTake();
}

void TakeDragRow::mouseEnter (const juce::MouseEvent&)
{
    const juce::MouseCursor wanted (getTakeFile().isNotEmpty() ? juce::MouseCursor::DraggingHandCursor
                                                               : juce::MouseCursor::NormalCursor);
    if (getMouseCursor() != wanted)
        setMouseCursor (wanted);
}

void TakeDragRow::mouseDown (const juce::MouseEvent&)
{
    dragStartedThisPress = false;
}

void TakeDragRow::mouseDrag (const juce::MouseEvent&)
{
    // One press brings many drag events but starts at most one drag. A press made before a take
    // exists can still start it once the file appears.
    if (dragStartedThisPress)
        return;

    const auto path = getTakeFile();

    if (path.isEmpty() || dragFileOut == nullptr)
        return;

    // Set before the call, so an event delivered while dragFileOut is running starts no second
    // drag.
    dragStartedThisPress = true;
    dragFileOut (juce::File (path));
}

void TakeDragRow::mouseDoubleClick (const juce::MouseEvent&)
{
    const auto path = getTakeFile();

    if (path.isNotEmpty() && revealFile != nullptr)
        revealFile (juce::File (path));
}

void TakeDragRow::updateFonts()
{
    const float scale = VoiceStyle::uiScale();

    if (scale == fontScale)
        return;

    textFont = VoiceStyle::juraSemiBold (kTextSize);
    smallFont = VoiceStyle::juraSemiBold (kSilentSize);
    // Derived from textFont, which must therefore be renewed first.
    arrowFont = VoiceStyle::withGlyphFallback (textFont, arrowText());
    fontScale = scale;
}

void TakeDragRow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    VoiceStyle::drawCard (g, getLocalBounds().toFloat(), false, false, juce::Colours::transparentBlack);

    updateFonts();
    const auto path = getTakeFile();

    if (path.isEmpty())
    {
        g.setColour (kGrey);
        noTakeLine.drawLine (g, noTakeText(), textFont, getLocalBounds().toFloat(), juce::Justification::centred, false);
        return;
    }

    // Two fifths of the row up to the limit: a row 200 wide gives 80, one 400 wide gives 120
    // instead of 160.
    const float bw = std::min ({ kBoxShare * (float) w, kMaxBoxWidth, (float) w });
    const float hh = std::max ((float) h - 6.0f, 0.0f);
    const juce::Rectangle<float> box ((float) w - bw + 3.0f, 3.0f, std::max (bw - 6.0f, 0.0f), hh);

    g.setColour (kBoxFill);
    g.fillRoundedRectangle (box, 2.0f);

    if (! peaks.empty())
    {
        const float top = std::max (*std::max_element (peaks.begin(), peaks.end()), 0.0f);
        // A silent take keeps a gain of 1, so faint noise is not stretched to full height. A top
        // of 0.25 above the level gives a gain of 4.
        const bool silent = top < silenceLevel;
        const float gain = top > silenceLevel ? 1.0f / top : 1.0f;   // the loudest bar fills the box
        const float step = box.getWidth() / (float) peaks.size();
        // Even the widest box, 114 inside its margins, gives 90 bars a step of about 1.27, so the
        // floor of 1 sets their width.
        const float barWidth = std::max (step - 0.5f, 1.0f);

        g.setColour (silent ? kGrey : kBars);

        for (size_t i = 0; i < peaks.size(); ++i)
        {
            // Half the bar's height, mirrored about the box's middle. In a row 40 high hh is 34,
            // so the loudest bar reaches 16 each way; the floor of 0.5 keeps a thin line where the
            // peak is zero.
            const float a = std::max (gain * peaks[i] * (hh / 2.0f - 1.0f), 0.5f);
            g.fillRect (juce::Rectangle<float> (box.getX() + (float) i * step, hh / 2.0f + 3.0f - a, barWidth, 2.0f * a));
        }

        if (silent)
        {
            g.setColour (kGrey);
            silentLine.drawLine (g, silentText(), smallFont, box, juce::Justification::centred, false);
        }
    }

    // The arrow gets what the box leaves, up to its limit. In a row 200 wide it takes 20, and the
    // name starts at 24 with a width of 92.
    const float aw = std::min ((float) w - bw, kMaxArrowWidth);
    g.setColour (kArrow);
    arrowLine.drawLine (g, arrowText(), arrowFont, { 0.0f, 0.0f, aw, (float) h }, juce::Justification::centred, false);

    // The name waits for the next poll to be made; until then (a new take within 500 ms) it is
    // made here.
    g.setColour (kName);
    nameLine.drawLine (g, path == shownTakeFile ? shownLabel : shownName (path), textFont,
                       { aw + 4.0f, 0.0f, std::max ((float) w - bw - aw - 8.0f, 0.0f), (float) h },
                       juce::Justification::centredLeft, true);
}
