// The guided setup's measurements on the panel: what a take measured and how it reads, the gates
// and ranges the VOLUME and PITCH steps apply, the PITCH takes' histograms and their log, and the
// input check above the step cards. The numbers are guidedmeasure's; this file reads the engine,
// the knobs and the profile and writes them back.

#include "voice/panel/guided/GuidedMeasureState.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "platform/KnownFolders.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace guidedmeasurepanel
{
constexpr int kSteps = 3;

// Guards the per-take arrays. It has to run before the casts to size_t, which would turn a
// negative index into a huge one.
bool validTake (int step, int take) noexcept
{
    return step >= 0 && step < kSteps && take >= 0 && take < VoiceSettingsComponent::kGuidedTakeSlots;
}

juce::String threeLevels (float room, float quiet, float loud)
{
    return "room " + juce::String (room, 1) + "   quiet " + juce::String (quiet, 1) + "   loud " + juce::String (loud, 1)
           + " dB";
}
} // namespace guidedmeasurepanel

// Creates the state on first use and returns the same object from then on. It hands out a writable
// reference even from const methods, which is how the readouts keep their caches. Nothing locks
// the creation, so two threads must not make the first call together.
VoiceSettingsComponent::GuidedMeasureState& VoiceSettingsComponent::guidedMeasure() const
{
    if (guidedMeasureState == nullptr)
        guidedMeasureState = std::make_shared<GuidedMeasureState>();

    return *guidedMeasureState;
}

//==================================================================================================
// Take readouts

float VoiceSettingsComponent::guidedTakeLevelDb (int step, int take) const
{
    if (! guidedmeasurepanel::validTake (step, take))
        return guidedmeasure::kNoSamplesDb;

    // The last argument marks the room take, which is take 0 of step 0; the voice takes are
    // measured with it false.
    return guidedmeasure::takeLevelDb (guidedTakeLevels (step, take), takeSampleCount[(size_t) step][(size_t) take],
                                       step == 0 && take == 0);
}

juce::String VoiceSettingsComponent::describeGuidedTake (int step, int take) const
{
    if (! guidedmeasurepanel::validTake (step, take))
        return {};

    const int count = takeSampleCount[(size_t) step][(size_t) take];

    // Tested before the step is looked at, so a pitch or vowel result is not shown for a take that
    // holds no samples.
    if (count <= 0)
        return "no signal";

    if (step == 1)
        return guidedmeasure::describePitchTake (guidedMeasure().pitch, take);

    // The vowel step keeps one readout, so each of its takes gets the same text.
    if (step == 2)
        return guidedMeasure().vowels.readout;

    return guidedmeasure::describeLevelTake (take, guidedTakeLevels (step, take), count);
}

// Works in two stages: it first reduces the step's state to a small numeric key, then builds text
// only if that key differs from the one behind the stored text. Anything new that the text should
// depend on must therefore go into the key, or the old text stays.
juce::String VoiceSettingsComponent::describeGuidedStep (int step) const
{
    if (step < 0 || step >= guidedmeasurepanel::kSteps)
        return {};

    const auto& profile = editor.voiceProfile;
    auto& state = guidedMeasure();
    // What the text says, as numbers: kind (0 nothing measured, 1 three levels, 2 takes so far,
    // 3 a range, 4 holds) and up to three values.
    std::array<float, 4> key {};

    if (step == 0)
    {
        const auto& done = takeDone[0];
        const int n = (int) done[0] + (int) done[1] + (int) done[2];

        // Finished takes go before the stored profile. With two of three done the key is { 2, 2,
        // 0, 0 } and the text "2 of 3 takes", even if the profile holds older levels; those appear
        // only while no take is done.
        if (n == 3)
            key = { 1.0f, takeLevelDb[0][0], takeLevelDb[0][1], takeLevelDb[0][2] };
        else if (n > 0)
            key = { 2.0f, (float) n, 0.0f, 0.0f };
        else if (profile.haveLevels)
            key = { 1.0f, profile.noiseFloorDb, profile.quietPeakDb, profile.loudPeakDb };
    }
    else if (step == 1)
    {
        float lo = state.pitch.capturedPitchLo, hi = state.pitch.capturedPitchHi;

        // A low end not below the high end means no range was captured. The profile's range then
        // steps in, but only if it spans more than one note: 48 to 60 is used, 48 to 49 is not.
        if (lo >= hi && profile.pitchHiNote > profile.pitchLoNote + 1.0f)
        {
            lo = profile.pitchLoNote;
            hi = profile.pitchHiNote;
        }

        if (lo < hi)
            key = { 3.0f, lo, hi, 0.0f };
    }
    else
    {
        const auto& done = state.vowels.vowelCaptureDone;
        int c = (int) std::count (done.begin(), done.end(), true);

        // With no hold captured yet, the count falls back on the points already calibrated.
        if (c == 0)
            c = countCalibratedVowelPoints();

        if (c > 0)
            key = { 4.0f, (float) c, 0.0f, 0.0f };
    }

    auto& summary = state.stepSummaries[(size_t) step];

    // The valid flag keeps a summary that was never filled from matching the key for nothing
    // measured and returning its unset text.
    if (summary.valid && summary.key == key)
        return summary.text;

    summary.valid = true;
    summary.key = key;

    switch ((int) key[0])
    {
        case 1: summary.text = guidedmeasurepanel::threeLevels (key[1], key[2], key[3]); break;
        case 2: summary.text = juce::String ((int) key[1]) + " of 3 takes"; break;
        case 3: summary.text = guidedmeasure::describePitchRange (key[1], key[2]); break;
        case 4: summary.text = juce::String ((int) key[1]) + " of " + "10" + " holds"; break;
        default: summary.text = "Not measured"; break;
    }

    return summary.text;
}

//==================================================================================================
// Gates, Loudness Range and the trusted range

void VoiceSettingsComponent::setGatesAndRangeFromVoice (int step)
{
    auto& engine = editor.processor.voiceEngine;
    auto& profile = editor.voiceProfile;

    if (step == 0)
    {
        guidedmeasure::GateInputs in;
        in.roomDb = takeLevelDb[0][0];
        in.quietDb = takeLevelDb[0][1];
        in.loudDb = takeLevelDb[0][2];
        // The room take gives two figures: its level in dB above, and here the largest single
        // level it heard.
        in.roomPeakLevel = guidedmeasure::largestLevel (guidedTakeLevels (0, 0), takeSampleCount[0][0]);
        in.gainEnabled = gainKnob.isEnabled();
        in.gainDb = (float) gainKnob.getValue();
        in.gateSame = editor.voicePanel.gateSame;
        in.anchorQuiet = editor.voicePanel.anchorQuiet;

        // A quiet or loud take that heard only silence (or nothing fit to measure) would open the
        // gate on the room: the gates stay as they were until the take is redone.
        if (! guidedmeasure::levelsUsable (in))
        {
            editor.showBanner ("Gates not changed", "The quiet or the loud take heard no voice - redo it and sing.");
            return;
        }

        const auto r = guidedmeasure::computeGates (in);

        if (r.gainMoved)
        {
            // The synchronous notification runs the knob's listeners before the next line, so the
            // new gain has been passed on before the gates are written. The take levels are then
            // replaced by the recomputed ones, so the step's summary shows levels that belong to
            // the new gain.
            gainKnob.setValue (r.newGainDb, juce::sendNotificationSync);
            takeLevelDb[0][0] = r.roomDb;
            takeLevelDb[0][1] = r.quietDb;
            takeLevelDb[0][2] = r.loudDb;
        }

        // The exchanges serve as atomic stores here and their old values are dropped. The engine
        // takes gateOn and gateOff, while the profile and the knobs take the matching onDb and
        // offDb; mixing up the two pairs would still compile.
        engine.gateOn.exchange (r.gateOn);
        engine.gateOff.exchange (r.gateOff);
        engine.loudQuietDb.exchange (r.floorDb);
        engine.loudFullDb.exchange (0.0f);

        profile.noiseFloorDb = r.roomDb;
        profile.quietPeakDb = r.quietDb;
        profile.loudPeakDb = r.loudDb;
        profile.haveLevels = true;
        profile.gateOnDb = r.onDb;
        profile.gateOffDb = r.offDb;
        profile.loudFloorDb = r.floorDb;
        // Read back from the knob and not from the result, because a JUCE slider may limit or snap
        // what it is given. When the gain knob is disabled, a marker value is stored in place of a
        // gain.
        profile.inputGainDb = in.gainEnabled ? (float) gainKnob.getValue() : VoiceProfile::kNoInputGainDb;
        profile.haveChain = true;

        // No notification: the engine and the profile already hold these values, and the knobs
        // only have to show them.
        noteOnKnob.setValue (r.onDb, juce::dontSendNotification);
        noteOffKnob.setValue (r.offDb, juce::dontSendNotification);
        quietKnob.setValue (r.floorDb, juce::dontSendNotification);
        fullKnob.setValue (0.0, juce::dontSendNotification);

        editor.showBanner ("Gates set from your voice", guidedmeasure::gatesBannerText (r));
        return;
    }

    if (step == 1)
    {
        const auto& pitch = guidedMeasure().pitch;

        // Without a captured range the engine and the profile keep the one they have, and no
        // banner appears. The profile fallback of describeGuidedStep is not used here.
        if (! pitch.hasRange())
            return;

        const auto range = guidedmeasure::trustedRangeFrom (pitch.capturedPitchLo, pitch.capturedPitchHi);
        profile.pitchLoNote = range.lo;
        profile.pitchHiNote = range.hi;
        engine.pitchRangeLo.exchange (range.lo);
        engine.pitchRangeHi.exchange (range.hi);
        editor.showBanner ("Range set from your voice", guidedmeasure::rangeBannerText (range));
    }
}

//==================================================================================================
// PITCH takes

void VoiceSettingsComponent::startPitchTake (int take)
{
    guidedmeasure::startPitchTake (guidedMeasure().pitch, take);
    auto& engine = editor.processor.voiceEngine;
    engine.pitchSeenLo.exchange (0.0f);
    engine.pitchSeenHi.exchange (0.0f);
}

// Call it once per tick after startPitchTake, with the same take number. It moves the extremes
// seen since the last tick into the take, then counts the tick. The tick counts even if no pitch
// was heard, and the result is that of countPitchTick.
bool VoiceSettingsComponent::collectPitchTick (int take)
{
    // Taken and reset in one exchange each, so no extreme between two ticks is lost or counted
    // twice.
    auto& engine = editor.processor.voiceEngine;
    const float lowest = engine.pitchSeenLo.exchange (0.0f);
    const float highest = engine.pitchSeenHi.exchange (0.0f);
    auto& pitch = guidedMeasure().pitch;
    guidedmeasure::addPitchSpan (pitch, take, lowest, highest);
    return guidedmeasure::countPitchTick (pitch);
}

// The analysis has to come before the log, because the record is built from the pitch state it
// updates.
void VoiceSettingsComponent::analyzePitchGlide (int take)
{
    guidedmeasure::analyzePitchGlide (guidedMeasure().pitch, take);
    writePitchCalibLog();
}

void VoiceSettingsComponent::writePitchCalibLog()
{
    juce::File file;

    // A log file supplied by the function, when one is set, goes before the default in the user's
    // application data. If that folder cannot be found, file stays empty and is passed on as such.
    if (pitchCalibLogFile)
        file = pitchCalibLogFile();
    else if (const auto folder = KnownFolders::userApplicationData(); folder != juce::File())
        file = folder.getChildFile ("Norvalento").getChildFile ("pitch_calib.log");

    guidedmeasure::appendToLog (file, guidedmeasure::pitchCalibLogRecord (guidedMeasure().pitch,
                                                                          juce::Time::currentTimeMillis()));
}

//==================================================================================================
// The input check

namespace guidedmeasurepanel
{
// Gathers what the input check depends on into one value that can be compared and kept. Only a
// standalone run asks for the audio device, since a plug-in's host owns it. If the manager or the
// device is missing, the device fields keep their defaults.
guidedmeasure::InputCheckInputs inputCheckInputs (const VoiceSettingsComponent& panel)
{
    auto& editor = panel.getEditor();
    guidedmeasure::InputCheckInputs in;
    in.fileMode = panel.isFileMode();
    in.standalone = panel.isStandaloneApp();
    in.lowLatencyType = guidedmeasure::platformLowLatencyType();
    in.busAlive = panel.busAlive;
    in.busIndex = editor.processor.voiceBusIndex;

    if (in.standalone && editor.voiceInputSeams.deviceManager)
    {
        if (auto* manager = editor.voiceInputSeams.deviceManager())
        {
            if (auto* device = manager->getCurrentAudioDevice())
            {
                in.deviceOpen = true;
                in.deviceType = device->getTypeName();
                in.deviceName = device->getName();
                in.setupInputName = manager->getAudioDeviceSetup().inputDeviceName;
            }
        }
    }

    return in;
}

// Compares field by field, so a field added to InputCheckInputs has to be added here too.
// Otherwise a change in it alone would leave checkInputDevice returning its old line.
bool sameInputs (const guidedmeasure::InputCheckInputs& a, const guidedmeasure::InputCheckInputs& b)
{
    return a.fileMode == b.fileMode && a.standalone == b.standalone && a.deviceOpen == b.deviceOpen
           && a.deviceType == b.deviceType && a.deviceName == b.deviceName && a.setupInputName == b.setupInputName
           && a.lowLatencyType == b.lowLatencyType && a.busAlive == b.busAlive && a.busIndex == b.busIndex;
}
} // namespace guidedmeasurepanel

VoiceSettingsComponent::InputCheckLine VoiceSettingsComponent::checkInputDevice() const
{
    // The tick and the painter ask thirty times a second: the check is made again only when what
    // it reads has changed, so neither builds its text anew.
    auto& measure = guidedMeasure();
    const auto in = guidedmeasurepanel::inputCheckInputs (*this);

    // The flag forces the check on the first call, when there are no earlier inputs to compare
    // with. The inputs are stored along with the result, so the two always belong together.
    if (! measure.deviceChecked || ! guidedmeasurepanel::sameInputs (in, measure.deviceCheckInputs))
    {
        measure.deviceCheck = guidedmeasure::checkInputDevice (in);
        measure.deviceCheckInputs = in;
        measure.deviceChecked = true;
    }

    return { measure.deviceCheck.text, juce::Colour (measure.deviceCheck.argb) };
}

// Lays the panel out anew only when the line appears or disappears. A change from one warning text
// to another keeps the row, so it causes no new layout here.
void VoiceSettingsComponent::followDeviceWarning()
{
    if (currentTab != voicelayout::kCal)
        return;

    // A device opened or closed, the bus come alive, FILE switched: the line's row follows.
    if (checkInputDevice().text.isNotEmpty() != calDeviceWarning)
        resized();
}
