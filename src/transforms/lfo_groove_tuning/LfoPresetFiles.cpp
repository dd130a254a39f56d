#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"

#include "platform/KnownFolders.h"
#include "io/UntrustedJson.h"
#include "transforms/lfo_groove_tuning/LfoShapes.h"

namespace
{
constexpr int kPresetVersion = 2;
constexpr int kMaxDecimals = 15;
/** Far above any preset, shape or wave file: a bigger file is not one of ours. Parsed, every
    byte may become a value of its own, so this bounds the memory a hostile file takes too. */
constexpr juce::int64 kMaxFileBytes = 2 * 1024 * 1024;
constexpr const char* kPresetExtension = ".nvlfop";

juce::File createdFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

/** The property when the object has it, else the default: a property present but null or of
    another type converts the way the JSON value converts. */
juce::var propertyOr (const juce::var& object, const char* name, const juce::var& fallback)
{
    if (auto* o = object.getDynamicObject(); o != nullptr && o->hasProperty (name))
        return o->getProperty (name);

    return fallback;
}
} // namespace

juce::File getLfoPresetsFolder()
{
    return createdFolder (KnownFolders::userDocuments().getChildFile ("Norvalento").getChildFile ("LFO Presets"));
}

juce::StringArray listLfoPresetNames (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, kLfoPresetPattern))
        if (const auto name = file.getFileNameWithoutExtension(); name.isNotEmpty())
            names.add (name);

    names.sort (true);
    return names;
}

juce::File lfoPresetFileNamed (const juce::File& folder, const juce::String& name)
{
    return folder.getChildFile (name + kPresetExtension);
}

juce::File lfoPresetFileFor (const juce::File& chosen)
{
    return chosen.withFileExtension (kPresetExtension);
}

juce::var lfoPresetVar (const LfoPreset& preset)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("version", kPresetVersion);
    object->setProperty ("cycles", preset.cycles);
    object->setProperty ("depth", preset.depth);
    object->setProperty ("noteBeats", preset.noteBeats);
    object->setProperty ("tiedEndpoints", preset.tiedEndpoints);
    object->setProperty ("perpMode", preset.perpMode);
    object->setProperty ("shape", shapePointsToVar (preset.shape));
    object->setProperty ("depthEnv", shapePointsToVar (preset.depthEnv));
    object->setProperty ("speedEnv", shapePointsToVar (preset.speedEnv));
    return juce::var (object.release());
}

std::optional<LfoPreset> readLfoPresetFile (const juce::File& file)
{
    const auto json = readLfoJsonFile (file);

    if (json.getDynamicObject() == nullptr)
        return std::nullopt;

    LfoPreset preset;
    preset.cycles = static_cast<double> (propertyOr (json, "cycles", LfoPreset::kDefaultCycles));
    preset.depth = static_cast<double> (propertyOr (json, "depth", LfoPreset::kDefaultDepth));
    preset.tiedEndpoints = static_cast<bool> (propertyOr (json, "tiedEndpoints", true));
    preset.perpMode = static_cast<bool> (propertyOr (json, "perpMode", false));
    preset.shape = pointsFromVar (json.getProperty ("shape", {}));
    preset.depthEnv = pointsFromVar (json.getProperty ("depthEnv", {}));
    preset.speedEnv = pointsFromVar (json.getProperty ("speedEnv", {}));
    return preset;
}

juce::var readLfoJsonFile (const juce::File& file)
{
    juce::var json;
    UntrustedJson::readFile (file, kMaxFileBytes, json);
    return json;
}

bool writeLfoJsonFile (const juce::File& file, const juce::var& value)
{
    // The writer's several-line layout ends its lines with CRLF already; the conversion keeps
    // them so and turns any lone LF into CRLF too.
    return file.replaceWithText (juce::JSON::toString (value, false, kMaxDecimals), false, false, "\r\n");
}
