#include "voice/calibration/VoiceProfile.h"

#include "io/PluginStateCodec.h"
#include "platform/RegularFile.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* kRootTag = "VoiceProfile";
constexpr const char* kVowelTag = "Vowel";
constexpr const char* kShapeTag = "Shape";

/** A profile is a few kilobytes: a larger file is none and is not read. */
constexpr juce::int64 kMaxProfileBytes = 1024 * 1024;

/** Shape values are unit-length band levels: five decimals are finer than any match needs. */
constexpr int kShapeDecimals = 5;

/** One finite number at text, which moves past it; nothing when text holds none there. */
std::optional<double> readNumber (juce::String::CharPointerType& text)
{
    text = text.findEndOfWhitespace();
    const auto start = text;
    const double value = juce::CharacterFunctions::readDoubleValue (text);

    if (text == start || ! std::isfinite (value) || std::abs (value) > std::numeric_limits<float>::max())
        return std::nullopt;

    return value;
}

/** Reads a profile's attributes strictly: an attribute that is there holds one number and nothing
    else (whole where the field is whole). A missing one gives the field's default; a bad one is
    remembered, and the whole read is then refused. */
class StrictReader
{
public:
    bool isValid() const noexcept { return valid; }

    float number (const juce::XmlElement& element, const char* key, float missing)
    {
        const auto value = read (element, key);
        return value.has_value() ? (float) *value : missing;
    }

    int whole (const juce::XmlElement& element, const char* key, int missing)
    {
        constexpr double kLargest = 1.0e9;
        const auto value = read (element, key);

        if (! value.has_value())
            return missing;

        if (*value != std::floor (*value) || std::abs (*value) > kLargest)
        {
            valid = false;
            return missing;
        }

        return (int) *value;
    }

    bool flag (const juce::XmlElement& element, const char* key) { return whole (element, key, 0) != 0; }

    /** Up to values.size() numbers separated by blanks, in order; those the text does not reach
        keep theirs. Numbers past the last value are checked but not kept. */
    template <size_t Size>
    void numbers (const juce::XmlElement& element, const char* key, std::array<float, Size>& values)
    {
        if (! element.hasAttribute (key))
            return;

        const auto text = element.getStringAttribute (key);
        auto cursor = text.getCharPointer();

        for (size_t index = 0;; ++index)
        {
            if (cursor.findEndOfWhitespace().isEmpty())
                return;

            const auto value = readNumber (cursor);

            if (! value.has_value())
            {
                valid = false;
                return;
            }

            if (index < Size)
                values[index] = (float) *value;
        }
    }

private:
    std::optional<double> read (const juce::XmlElement& element, const char* key)
    {
        if (! element.hasAttribute (key))
            return std::nullopt;

        const auto text = element.getStringAttribute (key);
        auto cursor = text.getCharPointer();
        const auto value = readNumber (cursor);

        if (! value.has_value() || ! cursor.findEndOfWhitespace().isEmpty())
        {
            valid = false;
            return std::nullopt;
        }

        return value;
    }

    bool valid = true;
};

juce::String shapeValuesText (const std::array<float, VoiceProfile::kShapeBands>& values)
{
    juce::StringArray texts;

    for (const float value : values)
        texts.add (juce::String (value, kShapeDecimals));

    return texts.joinIntoString (" ");
}

void writeVowel (juce::XmlElement& vowel, const VoiceProfile::VowelTemplate& t)
{
    vowel.setAttribute ("f1", t.f1);
    vowel.setAttribute ("f2", t.f2);
    vowel.setAttribute ("f1Spread", t.f1Spread);
    vowel.setAttribute ("f2Spread", t.f2Spread);
    vowel.setAttribute ("brightness", t.brightness);
    vowel.setAttribute ("reso", t.reso);
    vowel.setAttribute ("f0", t.f0);
    vowel.setAttribute ("reps", t.reps);

    for (int reg = 0; reg < VoiceProfile::kNumRegisters; ++reg)
    {
        const auto& shape = t.shapes[(size_t) reg];

        // A register never sung holds nothing worth keeping.
        if (shape.reps <= 0 || shape.f0 <= 0.0f)
            continue;

        auto* child = vowel.createNewChildElement (kShapeTag);
        child->setAttribute ("reg", reg);
        child->setAttribute ("f0", shape.f0);
        child->setAttribute ("reps", shape.reps);
        child->setAttribute ("v", shapeValuesText (shape.v));
    }
}

void readVowel (const juce::XmlElement& vowel, VoiceProfile::VowelTemplate& t, StrictReader& reader)
{
    t.f1 = reader.number (vowel, "f1", 0.0f);
    t.f2 = reader.number (vowel, "f2", 0.0f);
    t.f1Spread = reader.number (vowel, "f1Spread", 0.0f);
    t.f2Spread = reader.number (vowel, "f2Spread", 0.0f);
    t.brightness = reader.number (vowel, "brightness", 0.0f);
    t.reso = reader.number (vowel, "reso", 0.0f);
    t.f0 = reader.number (vowel, "f0", 0.0f);
    t.reps = reader.whole (vowel, "reps", 0);

    for (const auto* child : vowel.getChildIterator())
    {
        if (child->getTagName() != kShapeTag)
            continue;

        const int reg = juce::jlimit (0, VoiceProfile::kNumRegisters - 1, reader.whole (*child, "reg", 0));
        auto& shape = t.shapes[(size_t) reg];
        shape.f0 = reader.number (*child, "f0", 0.0f);
        shape.reps = reader.whole (*child, "reps", 0);
        reader.numbers (*child, "v", shape.v);
    }
}
} // namespace

bool VoiceProfile::hasVowelTemplates() const noexcept
{
    for (const auto& t : vowels)
        if (! (t.reps > 0 && t.f1 > 0.0f && t.f2 > 0.0f))
            return false;

    return true;
}

std::unique_ptr<juce::XmlElement> VoiceProfile::toXml() const
{
    auto element = std::make_unique<juce::XmlElement> (kRootTag);
    element->setAttribute ("name", name);
    element->setAttribute ("noiseFloorDb", noiseFloorDb);
    element->setAttribute ("quietPeakDb", quietPeakDb);
    element->setAttribute ("loudPeakDb", loudPeakDb);
    element->setAttribute ("haveLevels", haveLevels ? 1 : 0);
    element->setAttribute ("gateOnDb", gateOnDb);
    element->setAttribute ("gateOffDb", gateOffDb);
    element->setAttribute ("loudFloorDb", loudFloorDb);
    element->setAttribute ("inputGainDb", inputGainDb);
    element->setAttribute ("haveChain", haveChain ? 1 : 0);
    element->setAttribute ("pitchLoNote", pitchLoNote);
    element->setAttribute ("pitchHiNote", pitchHiNote);

    for (int index = 0; index < kNumVowels; ++index)
    {
        auto* vowel = element->createNewChildElement (kVowelTag);
        vowel->setAttribute ("name", kVowelNames[(size_t) index]);
        writeVowel (*vowel, vowels[(size_t) index]);
    }

    return element;
}

std::optional<VoiceProfile> VoiceProfile::fromXml (const juce::XmlElement& element)
{
    // Tags are matched exactly: XML's names are case-sensitive.
    if (element.getTagName() != kRootTag)
        return std::nullopt;

    StrictReader reader;
    VoiceProfile profile;
    profile.name = element.getStringAttribute ("name");
    profile.noiseFloorDb = reader.number (element, "noiseFloorDb", kNoNoiseFloorDb);
    profile.quietPeakDb = reader.number (element, "quietPeakDb", 0.0f);
    profile.loudPeakDb = reader.number (element, "loudPeakDb", 0.0f);
    profile.haveLevels = reader.flag (element, "haveLevels");
    profile.gateOnDb = reader.number (element, "gateOnDb", 0.0f);
    profile.gateOffDb = reader.number (element, "gateOffDb", 0.0f);
    profile.loudFloorDb = reader.number (element, "loudFloorDb", 0.0f);
    profile.inputGainDb = reader.number (element, "inputGainDb", kNoInputGainDb);
    profile.haveChain = reader.flag (element, "haveChain");
    profile.pitchLoNote = reader.number (element, "pitchLoNote", 0.0f);
    profile.pitchHiNote = reader.number (element, "pitchHiNote", 0.0f);

    // The vowels go by position: their names are only for the reader of the file.
    size_t index = 0;

    for (const auto* vowel : element.getChildIterator())
    {
        if (vowel->getTagName() != kVowelTag)
            continue;

        if (index == profile.vowels.size())
            break;

        readVowel (*vowel, profile.vowels[index++], reader);
    }

    if (! reader.isValid())
        return std::nullopt;

    return profile;
}

std::optional<VoiceProfile> VoiceProfile::load (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // A profile file is one anyone can hand over: it goes through the state reader's checks and
    // parser, never through one that a crafted file could hang.
    if (RegularFile::load (file, bytes, kMaxProfileBytes).failed())
        return std::nullopt;

    const auto parsed = PluginStateCodec::parseText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto element = parsed != nullptr ? PluginStateCodec::toXmlElement (parsed->document_element()) : nullptr;

    if (element == nullptr)
        return std::nullopt;

    return fromXml (*element);
}
