/*
 * Stores trigger pads as XML text, recorded takes included, and loads them back. Saving goes from
 * writeKitFile through kitText to writeKitXml; loading goes from readKitFile through the parser to
 * readPad, once for each child element until the pad limit or a damaged take ends it.
 * encodeTakeAudio and decodeTake mirror each other, sharing the rate rule, the 32767 scale and the
 * low-byte-first order, so a change to one needs the same change in the other. No state is kept
 * between calls: the caller passes the processor's rate each time, and takes are resampled between
 * it and the fixed storage rate.
 */
#include "voice/calibration/TriggerKit.h"

#include "io/PluginStateCodec.h"
#include "io/SafeFileWrite.h"
#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"

#include <cmath>

namespace triggerkit
{
namespace
{
float finiteOr (double value, float fallback) noexcept
{
    // The test is made before narrowing, so NaN or infinity in a kit turns into the fallback and
    // never reaches the limits applied by the callers.
    return std::isfinite (value) ? (float) value : fallback;
}

/** The byte count before the dot of a memory-block text, when it is plain digits no larger than
    limit; -1 otherwise. The framework's own decoder would size its block by whatever number it
    finds there, so a crafted kit could ask it for gigabytes. */
juce::int64 declaredByteCount (const juce::String& text, size_t limit)
{
    const int dot = text.indexOfChar ('.');

    // A missing dot gives -1 and a leading dot gives 0, and both are refused. At most 12 digits
    // are let through, so the running count below cannot overflow 64 bits.
    if (dot <= 0 || dot > 12)
        return -1;

    juce::int64 count = 0;

    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];

        if (c < '0' || c > '9')
            return -1;

        count = count * 10 + (c - '0');
    }

    // A count equal to the limit is still accepted.
    return count <= (juce::int64) limit ? count : -1;
}

/** What decodeTakeAudio found in a text: audio, none (an empty or too-short text), or a text
    that does not decode. */
enum class TakeText
{
    audio,
    // The difference matters to readPad: a pad whose take has no audio still loads, while a broken
    // text refuses the whole kit.
    none,
    broken
};

TakeText decodeTake (const juce::String& text, juce::AudioBuffer<float>& take, double rate)
{
    // Emptying the take first means that each early return below leaves it without samples, not
    // with audio from an earlier call.
    take.setSize (0, 0);

    if (text.isEmpty())
        return TakeText::none;

    // The checks run from cheap to costly: the declared size, then the text's length, then its
    // alphabet, and only then the decoding that allocates. Three bytes are 24 bits and need (24 +
    // 5) / 6 = 4 characters; two bytes need 21 / 6 = 3.
    const auto bytes = declaredByteCount (text, kMaxTakeAudioBytes);

    // The encoder writes exactly one character per 6 bits; any other length is a cut or padded text.
    if (bytes < 0 || text.length() - text.indexOfChar ('.') - 1 != (int) ((bytes * 8 + 5) / 6))
        return TakeText::broken;

    // The framework's decoder skips characters outside its alphabet without a word.
    static const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");

    if (! text.fromFirstOccurrenceOf (".", false, false).containsOnly (alphabet))
        return TakeText::broken;

    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (text))
        return TakeText::broken;

    const int n = (int) (block.getSize() / 2);

    if (n < 1)
        return TakeText::none;

    const double r = takeAudioRate (rate);
    // The length scales with the rate: 22050 stored samples become 44100 at 44100 Hz. One stored
    // sample at 8000 Hz rounds down to 0, which counts as no audio.
    const int count = (int) std::floor ((double) n * r / kTakeAudioRate);

    if (count < 1)
        return TakeText::none;

    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    // Builds each sample from two bytes, low byte first, so the result does not depend on the
    // machine's byte order. The index is limited to the block because the interpolation below asks
    // for i0 + 1, which may lie one past the end; the last sample is then repeated.
    auto sampleAt = [data, n] (int i)
    {
        i = juce::jlimit (0, n - 1, i);
        const auto bits = (std::uint16_t) (data[2 * i] | (data[2 * i + 1] << 8));
        return (float) (std::int16_t) bits / 32767.0f;
    };

    take.setSize (1, count);
    auto* out = take.getWritePointer (0);

    for (int i = 0; i < count; ++i)
    {
        // Linear interpolation at the matching stored position: at 44100 Hz, output sample 3 falls
        // at 1.5, halfway between stored samples 1 and 2.
        const double p = (double) i * kTakeAudioRate / r;
        const int i0 = (int) p;
        const auto frac = (float) (p - i0);
        out[i] = sampleAt (i0) + (sampleAt (i0 + 1) - sampleAt (i0)) * frac;
    }

    return TakeText::audio;
}

juce::String attributeName (const char* word, int index)
{
    return juce::String (word) + juce::String (index);
}
} // namespace

double takeAudioRate (double processorRate) noexcept
{
    // The rate is a divisor in both directions of the conversion, so a zero, negative or
    // non-finite one must not get through; each of them becomes 8000.
    return std::isfinite (processorRate) ? std::max (processorRate, 8000.0) : 8000.0;
}

juce::String encodeTakeAudio (const juce::AudioBuffer<float>& take, double rate)
{
    const int k = take.getNumChannels() > 0 ? take.getNumSamples() : 0;

    if (k < 1)
        return {};

    const double r = takeAudioRate (rate);
    // One second at 44100 Hz is 44100 samples in and 22050 out, which makes 44100 bytes. The count
    // is rounded down, so a very short take may give none and is then written as empty text.
    const auto count = (juce::int64) std::floor ((double) k * kTakeAudioRate / r);

    if (count < 1)
        return {};

    const auto* in = take.getReadPointer (0);
    juce::MemoryBlock block ((size_t) count * 2);
    auto* out = static_cast<std::uint8_t*> (block.getData());

    for (juce::int64 l = 0; l < count; ++l)
    {
        const double p = (double) l * r / kTakeAudioRate;
        const int i0 = juce::jlimit (0, k - 1, (int) p);
        // The right-hand neighbour of the last sample lies outside the take, so it is limited to
        // the last sample itself.
        const int i1 = juce::jlimit (0, k - 1, (int) p + 1);
        const double value = in[i0] + (in[i1] - in[i0]) * (p - (int) p);
        // Converting NaN or infinity to an integer is undefined, so such a sample is stored as
        // silence. The limits are symmetric at 32767, the number decodeTake divides by, so full
        // scale comes back as exactly 1.0 or -1.0.
        const double scaled = std::isfinite (value) ? std::round (value * 32767.0) : 0.0;
        const auto sample = (std::int16_t) juce::jlimit (-32767.0, 32767.0, scaled);
        const auto bits = (std::uint16_t) sample;
        out[2 * l] = (std::uint8_t) (bits & 0xff);
        out[2 * l + 1] = (std::uint8_t) (bits >> 8);
    }

    return block.toBase64Encoding();
}

bool decodeTakeAudio (const juce::String& text, juce::AudioBuffer<float>& take, double rate)
{
    // Missing and broken audio both come out as false here. readPad has to tell them apart, so it
    // calls decodeTake directly.
    return decodeTake (text, take, rate) == TakeText::audio;
}

juce::String formatList (const float* values, int count, int decimals)
{
    juce::String text;
    // An estimate per item for sign, digits, dot and comma that saves regrowing the text; a longer
    // number still fits, because the string grows as needed.
    text.preallocateBytes ((size_t) count * (size_t) (decimals + 6));

    for (int i = 0; i < count; ++i)
        text << juce::String (values[i], decimals) << ",";

    return text;
}

void readList (const juce::String& text, float* values, int count)
{
    auto p = text.getCharPointer();

    // The comma after the last value leaves nothing behind it, so "1.50,2.00," yields two values
    // and the third stays untouched. An empty item between two commas does count, and reads as 0.
    // Items beyond count are ignored.
    for (int i = 0; i < count && ! p.isEmpty(); ++i)
    {
        auto end = p;

        while (! end.isEmpty() && *end != ',')
            ++end;

        values[i] = finiteOr (juce::String (p, end).getDoubleValue(), 0.0f);

        // Stepping on is allowed only from a comma; from the end of the text it would move past
        // the terminator.
        if (end.isEmpty())
            break;

        p = end + 1;
    }
}

void writeKitXml (juce::XmlElement& root, const std::vector<TriggerPad>& pads, double rate)
{
    for (const auto& pad : pads)
    {
        auto* e = root.createNewChildElement (kPadTag);
        // One limited count is used for the lists, the bank rows and the audio, so they agree with
        // the written takeCount and never index past kMaxTakes.
        const int n = juce::jlimit (0, TriggerPad::kMaxTakes, pad.takeCount);

        e->setAttribute ("name", pad.name);
        e->setAttribute ("note", pad.midiNote);
        e->setAttribute ("vel", pad.velocityFromHit ? 1 : 0);
        e->setAttribute ("sample", pad.samplePath);
        e->setAttribute ("tmplN", pad.tmplN);
        e->setAttribute ("simLo", (double) pad.simLo);
        e->setAttribute ("guardMs", (double) pad.guardMs);
        e->setAttribute ("type", pad.type);
        e->setAttribute ("cutSelf", pad.cutSelf ? 1 : 0);
        e->setAttribute ("takeCount", n);
        e->setAttribute ("takeDb", formatList (pad.takeDb.data(), n, 2));
        e->setAttribute ("takeDbE", formatList (pad.takeDbE.data(), n, 2));
        e->setAttribute ("takeBr", formatList (pad.takeBr.data(), n, 3));

        for (int i = 0; i < n; ++i)
            e->setAttribute (attributeName ("bank", i), formatList (pad.bank[(size_t) i].data(), TriggerPad::kFeatures, 5));

        e->setAttribute ("tmpl", formatList (pad.tmpl.data(), TriggerPad::kShapeBands, 5));

        for (int j = 0; j < n; ++j)
            if (pad.takeAudioValid[(size_t) j])
                e->setAttribute (attributeName ("aud", j), encodeTakeAudio (pad.takeAudio[(size_t) j], rate));
    }
}

bool readPad (const juce::XmlElement& e, TriggerPad& pad, double rate)
{
    // The reset gives the pad its defaults, which readList keeps wherever a list is missing or too
    // short. When the result is false the pad is only partly filled and must be dropped, as
    // readKitFile does.
    pad = TriggerPad {};
    pad.name = e.getStringAttribute ("name", "Trigger");
    pad.midiNote = juce::jlimit (0, 127, e.getIntAttribute ("note", 36));
    pad.velocityFromHit = e.getIntAttribute ("vel", 1) != 0;
    pad.samplePath = e.getStringAttribute ("sample");
    pad.tmplN = std::max (0, e.getIntAttribute ("tmplN", 0));
    pad.simLo = finiteOr (e.getDoubleAttribute ("simLo", 1.0), 1.0f);
    // round(guard / frame period) must stay an int, and the knob spans 30..250.
    pad.guardMs = juce::jlimit (kMinGuardMs, kMaxGuardMs, finiteOr (e.getDoubleAttribute ("guardMs", 30.0), 30.0f));
    const int type = e.getIntAttribute ("type", 0);
    // A type outside the range falls back to Auto instead of being limited, since limiting would
    // turn 9 into Reject, a pad that is silent on purpose.
    pad.type = juce::isPositiveAndNotGreaterThan (type, (int) TriggerPad::reject) ? type : (int) TriggerPad::autoType;
    pad.cutSelf = e.getIntAttribute ("cutSelf", 0) != 0;
    // Must be set before the loops below, which use it to bound their bank and audio indices. The
    // three lists that follow are read up to kMaxTakes whatever the count says.
    pad.takeCount = juce::jlimit (0, TriggerPad::kMaxTakes, e.getIntAttribute ("takeCount", 0));

    readList (e.getStringAttribute ("takeDb"), pad.takeDb.data(), TriggerPad::kMaxTakes);
    readList (e.getStringAttribute ("takeDbE"), pad.takeDbE.data(), TriggerPad::kMaxTakes);
    readList (e.getStringAttribute ("takeBr"), pad.takeBr.data(), TriggerPad::kMaxTakes);

    for (int i = 0; i < pad.takeCount; ++i)
        readList (e.getStringAttribute (attributeName ("bank", i)), pad.bank[(size_t) i].data(), TriggerPad::kFeatures);

    readList (e.getStringAttribute ("tmpl"), pad.tmpl.data(), TriggerPad::kShapeBands);

    for (int j = 0; j < pad.takeCount; ++j)
    {
        const auto result = decodeTake (e.getStringAttribute (attributeName ("aud", j)), pad.takeAudio[(size_t) j], rate);

        if (result == TakeText::broken)
            return false;

        pad.takeAudioValid[(size_t) j] = result == TakeText::audio;
    }

    return true;
}

ReadResult readKitFile (const juce::File& file, double rate)
{
    ReadResult result;
    juce::MemoryBlock bytes;

    // A kit is a file anyone can hand over: the state reader's gate and parser, never one that a
    // crafted file could hang or blow up.
    if (const auto loaded = RegularFile::load (file, bytes, kMaxKitBytes); loaded.failed())
    {
        result.error = loaded.getErrorMessage();
        return result;
    }

    const auto parsed = PluginStateCodec::parseText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // A failed parse and a failed conversion both end as a null root, so they share one error with
    // a wrong root tag.
    const auto root = parsed != nullptr ? PluginStateCodec::toXmlElement (parsed->document_element()) : nullptr;

    if (root == nullptr || ! root->hasTagName (kRootTag))
    {
        result.error = "It is not a readable trigger kit.";
        return result;
    }

    for (auto* child : root->getChildIterator())
    {
        TriggerPad pad;

        if (! readPad (*child, pad, rate))
        {
            // Pads read before the damaged one are dropped too, so a caller gets a whole kit or
            // none.
            result.pads.clear();
            result.error = "A take's audio in it is damaged.";
            return result;
        }

        result.pads.push_back (std::move (pad));

        // Reading stops at the eighth pad, so later elements are not decoded and damage in them
        // does not refuse the kit.
        if ((int) result.pads.size() == kMaxPads)
            break;
    }

    // Keeps the promise that a successful read gives at least one pad.
    if (result.pads.empty())
    {
        TriggerPad kick;
        kick.name = "Kick";
        result.pads.push_back (std::move (kick));
    }

    return result;
}

juce::String kitText (const std::vector<TriggerPad>& pads, double rate)
{
    juce::XmlElement root (kRootTag);
    writeKitXml (root, pads, rate);
    return root.toString();
}

juce::Result writeKitFile (const juce::File& target, const std::vector<TriggerPad>& pads, double rate)
{
    // The whole text is built before the target is opened. The writer's answer tells
    // writeFileSafely whether the bytes went out.
    const auto text = kitText (pads, rate);
    return writeFileSafely (target, [&text] (juce::OutputStream& out)
    {
        return out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
}

juce::File kitFolder()
{
    const auto documents = KnownFolders::userDocuments();

    // Without a documents folder the answer is an empty File, not a path built on nothing; callers
    // have to test for it.
    if (documents == juce::File())
        return {};

    return documents.getChildFile ("Norvalento").getChildFile ("Voice Profiles").getChildFile ("Kits");
}

juce::String kitLabelText (const juce::File& kitFile)
{
    // A kit whose file has since been deleted or moved is shown as unsaved as well. Otherwise
    // "Drums.nvkit" is shown as "Drums".
    if (kitFile == juce::File() || ! kitFile.existsAsFile())
        return "Unsaved kit";

    return kitFile.getFileNameWithoutExtension();
}

juce::File saveTargetFor (const juce::File& chosen)
{
    return withForcedExtension (chosen, kExtension);
}
} // namespace triggerkit
