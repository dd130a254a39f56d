/*
 * Turns MIDI into stereo sound from a fixed pool of wavetable voices. For each block, render picks
 * up pending parameters and routes, alternates between rendering voices and handling the MIDI
 * events that fall inside the block, then applies output gain and soft clipping and publishes the
 * voice display. Events on channels 2 to 16 each go to the voice tied to their channel, while
 * channel 1 borrows any voice of the main pool and records which note it put there. Expression
 * received between notes is stored per channel and copied into the voice at the next note-on.
 */
#include "instruments/BuiltInSynth.h"

#include "instruments/BlockSplit.h"
#include "instruments/InstrumentOutputStage.h"

#include <algorithm>
#include <cmath>

namespace
{
using Banks = std::array<WavetableBank, BuiltInSynth::kNumWaves>;

/** The five banks are the same for every synth and cost about a million sine evaluations, so the
    first synth of the process builds them and every synth copies them into its own storage. */
const Banks& factoryBanks()
{
    // A function-local static is initialised once even when several threads arrive together; later
    // callers get the finished banks without rebuilding them.
    static const std::unique_ptr<const Banks> banks = []
    {
        auto built = std::make_unique<Banks>();
        (*built)[BuiltInSynth::sineWave] = buildSineBank();
        (*built)[BuiltInSynth::sawWave] = buildSawBank();
        (*built)[BuiltInSynth::triangleWave] = buildTriangleBank();
        (*built)[BuiltInSynth::squareWave] = buildSquareBank();
        (*built)[BuiltInSynth::pulseWave] = buildPulseBank (BuiltInSynth::kPulseWidth);
        return std::unique_ptr<const Banks> (std::move (built));
    }();

    return *banks;
}

// Channel message types with the channel nibble cleared, to be compared with status & 0xF0.
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kController = 0xB0;
constexpr int kChannelPressure = 0xD0;
constexpr int kPitchWheel = 0xE0;

// Controller numbers from the MIDI standard, compared with data1 of a controller message.
constexpr int kDataEntry = 6;
constexpr int kPan = 10;
constexpr int kSlide = 74;
constexpr int kRpnLsb = 100;
constexpr int kRpnMsb = 101;
constexpr int kAllSoundOff = 120;
constexpr int kAllNotesOff = 123;

// Joins the two 7-bit halves, data2 being the high one, and scales around the centre 8192. Bytes 0
// and 64 give 0.0, 0 and 0 give -1.0, and 127 and 127 give 8191 / 8192, so the top stays just
// below 1.0.
double normalisedBend (int data1, int data2) noexcept
{
    return ((data2 * 128 + data1) - 8192) / 8192.0;
}
} // namespace

BuiltInSynth::BuiltInSynth()
    : banks (factoryBanks()),
      targetGain (gainForLevelDb (-8.0f)),
      currentGain (targetGain.load()),
      routePublisher (std::make_unique<RouteTable>())
{
    // -1 marks a voice that holds no channel 1 note; 0 would not do, being a valid note number.
    channelOne.notes.fill (-1);
    applyPendingParameters();
}

float BuiltInSynth::softClip (float sample) noexcept
{
    return InstrumentOutputStage::softClip (sample);
}

float BuiltInSynth::gainForLevelDb (float decibels) noexcept
{
    // The cut to exact zero is needed because the power formula never reaches it. Above the
    // threshold, -8 dB gives about 0.398.
    return decibels <= kSilentLevelDb ? 0.0f : std::pow (10.0f, decibels / 20.0f);
}

const WavetableBank& BuiltInSynth::getWaveTable (int waveIndex) const noexcept
{
    // Sine, and any index outside the known waves, falls to the default, so a bad index never
    // reads past the array.
    switch (waveIndex)
    {
        case sawWave:
        case triangleWave:
        case squareWave:
        case pulseWave: return banks[(size_t) waveIndex];
        default:        return banks[sineWave];
    }
}

const BuiltInSynthVoice& BuiltInSynth::getVoice (int index) const noexcept
{
    return voiceAt (std::clamp (index, 0, kSpareVoice));
}

void BuiltInSynth::prepare (double newSampleRate)
{
    // A zero, negative or NaN rate fails the comparison and becomes 44100, so voices are never
    // reset with an unusable rate.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    applyPendingParameters();
    applyPendingRoutes();

    for (int i = 0; i < kNumAllVoices; ++i)
        voiceAt (i).reset (sampleRate);

    resetKeptExpression();
    publishVoiceDisplay();
}

void BuiltInSynth::resetKeptExpression() noexcept
{
    memberExpression.fill ({});
    channelOne.pressure = 0.0;
    channelOne.slide = 0.0;
}

//==================================================================================================
// audio thread: no allocation, no waiting
void BuiltInSynth::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    buffer.clear();

    const int numSamples = buffer.getNumSamples();

    // The clear above has already run, so a mono buffer comes out silent. Its MIDI events are not
    // handled, and pending parameters wait for a later block.
    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    applyPendingParameters();
    applyPendingRoutes();

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    // Voices render up to an event before it is handled, so the event is heard from its own sample
    // position and not from the block start. The offsets are added to both pointers because a
    // voice only sees its own stretch.
    renderSplitAtEvents (
        midi, numSamples, [&] (int start, int length) { renderVoices (left + start, right + start, length); },
        [this] (const juce::MidiMessageMetadata& event) { handleMidiEvent (event.data, event.numBytes); });

    applyOutputGainAndClip (left, right, numSamples);
    publishVoiceDisplay();
}

// audio thread: no allocation, no waiting
void BuiltInSynth::renderVoices (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < kNumAllVoices; ++i)
    {
        auto& voice = voiceAt (i);

        // All voices share the same two output pointers, so each has to add to what is there.
        if (voice.active)
            voice.render (left, right, numSamples);
    }
}

void BuiltInSynth::applyOutputGainAndClip (float* left, float* right, int numSamples) noexcept
{
    InstrumentOutputStage::apply (left, right, numSamples, targetGain.load (std::memory_order_relaxed), currentGain);
}

//==================================================================================================
void BuiltInSynth::handleMidiEvent (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return;

    const int status = data[0];

    // Bytes below 0x80 are data, not a status, and those from 0xF0 up are system messages that
    // carry no channel.
    if (status < 0x80 || status >= 0xF0)
        return;

    const int type = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    // Missing data bytes read as 0, so a note-on without a velocity acts as a note-off. The mask
    // keeps values in 0..127.
    const int data1 = numBytes > 1 ? (data[1] & 0x7F) : 0;
    const int data2 = numBytes > 2 ? (data[2] & 0x7F) : 0;

    if (channel == 1)
        handleChannelOne (type, data1, data2);
    else
        handleMemberChannel (channel, type, data1, data2);
}

void BuiltInSynth::handleChannelOne (int type, int data1, int data2) noexcept
{
    auto& ch = channelOne;

    switch (type)
    {
        case kNoteOn:
            if (data2 > 0)
            {
                // The first idle voice is taken, including one that a member channel used before.
                int index = -1;

                for (int i = 0; i < kNumVoices && index < 0; ++i)
                    if (! voices[(size_t) i].active)
                        index = i;

                // With every voice sounding, the counter picks the one to take over. It advances
                // on each channel 1 note-on, so successive steals move through the pool instead of
                // hitting one voice repeatedly.
                if (index < 0)
                    index = ch.noteOnCounter % kNumVoices;

                ch.noteOnCounter = (ch.noteOnCounter + 1) & 0x7FFFFFFF;
                auto& voice = voices[(size_t) index];
                voice.noteOn (data1, data2);
                // The voice may still carry a member channel's expression, so channel 1's current
                // values replace it.
                voice.pitchBend = ch.bend;
                voice.pressure = ch.pressure;
                voice.slide = ch.slide;
                ch.notes[(size_t) index] = data1;
                return;
            }
            // A note-on with velocity 0 is a note-off by MIDI convention.
            [[fallthrough]];

        case kNoteOff:
            // The same note can sit in several voices after repeated note-ons, and one note-off
            // releases them all. Clearing the slot also stops later channel 1 pressure, bend and
            // slide from reaching the release tail.
            for (int i = 0; i < kNumVoices; ++i)
            {
                if (ch.notes[(size_t) i] == data1)
                {
                    voices[(size_t) i].noteOff();
                    ch.notes[(size_t) i] = -1;
                }
            }
            return;

        case kChannelPressure:
            ch.pressure = data1 / 127.0;

            for (int i = 0; i < kNumVoices; ++i)
                if (ch.notes[(size_t) i] != -1)
                    voices[(size_t) i].pressure = ch.pressure;
            return;

        case kPitchWheel:
            // With a range of 2, bytes 0 and 96 give 0.5 * 2 = 1 semitone. The product is stored,
            // so a new range counts only from the next wheel message.
            ch.bend = normalisedBend (data1, data2) * ch.bendRange;

            for (int i = 0; i < kNumVoices; ++i)
                if (ch.notes[(size_t) i] != -1)
                    voices[(size_t) i].pitchBend = ch.bend;
            return;

        case kController:
            handleChannelOneController (data1, data2);
            return;

        default:
            return;
    }
}

void BuiltInSynth::handleChannelOneController (int controller, int value) noexcept
{
    auto& ch = channelOne;

    switch (controller)
    {
        case kAllNotesOff:
            // Releases only the voices channel 1 holds; notes started by member channels play on.
            for (int i = 0; i < kNumVoices; ++i)
            {
                if (ch.notes[(size_t) i] != -1)
                {
                    voices[(size_t) i].noteOff();
                    ch.notes[(size_t) i] = -1;
                }
            }
            return;

        case kAllSoundOff:
            // Silences everything the synth plays, the spare voice of channel 16 included, and
            // forgets the expression every channel kept for its next note.
            for (int i = 0; i < kNumVoices; ++i)
            {
                voices[(size_t) i].kill();
                ch.notes[(size_t) i] = -1;
            }

            spareVoice.kill();
            resetKeptExpression();
            return;

        case kRpnMsb: ch.rpnMsb = value; return;
        case kRpnLsb: ch.rpnLsb = value; return;

        case kDataEntry:
            // Registered parameter 0/0 is pitch bend sensitivity, whose data entry value is in
            // semitones. Data entry for any other parameter is ignored.
            if (ch.rpnMsb == 0 && ch.rpnLsb == 0)
                ch.bendRange = value;
            return;

        case kPan:
        case kSlide:
        {
            const double v = value / 127.0;

            // Slide is kept for the next note, whereas pan reaches only the notes held now.
            if (controller == kSlide)
                ch.slide = v;

            for (int i = 0; i < kNumVoices; ++i)
            {
                if (ch.notes[(size_t) i] == -1)
                    continue;

                if (controller == kSlide)
                    voices[(size_t) i].slide = v;
                else
                    voices[(size_t) i].expressionPan = v;
            }
            return;
        }

        default:
            return;
    }
}

void BuiltInSynth::handleMemberChannel (int channel, int type, int data1, int data2) noexcept
{
    // Channel 2 gives voice 0 and channel 16 gives 14. Channel 1 must not come here, as it would
    // index -1.
    const int index = channel - 2; // channel 16 lands on kSpareVoice
    auto& voice = voiceAt (index);
    auto& kept = memberExpression[(size_t) index];

    switch (type)
    {
        case kNoteOn:
            if (data2 > 0)
            {
                voice.noteOn (data1, data2);
                // Channel 1 may have used this voice since; the note takes its own channel's values.
                voice.pitchBend = kept.bend;
                voice.pressure = kept.pressure;
                voice.slide = kept.slide;
                return;
            }
            voice.noteOff();
            return;

        case kNoteOff:
            // The channel alone selects the voice, so the note number is not compared.
            voice.noteOff();
            return;

        case kPitchWheel:
            // Stored even while the voice is idle, because a controller may send a note's bend,
            // pressure and slide just before its note-on.
            kept.bend = normalisedBend (data1, data2) * memberBendRange.load (std::memory_order_relaxed);
            voice.pitchBend = kept.bend;
            return;

        case kChannelPressure:
            kept.pressure = data1 / 127.0;
            voice.pressure = kept.pressure;
            return;

        case kController:
            switch (data1)
            {
                case kSlide:
                    kept.slide = data2 / 127.0;
                    voice.slide = kept.slide;
                    return;
                case kPan:          voice.expressionPan = data2 / 127.0; return;
                case kAllNotesOff:  voice.noteOff(); return;
                case kAllSoundOff:
                    voice.kill();
                    // Without this the channel's next note would start with the bend, pressure and
                    // slide from before the cut.
                    kept = {};
                    return;
                default:            return;
            }

        default:
            return;
    }
}
