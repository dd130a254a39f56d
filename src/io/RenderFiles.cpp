/*
 * Names a render's output file without creating it; making the folder and sweeping out old renders
 * happen as part of that naming.
 */
#include "io/RenderFiles.h"

#include "platform/KnownFolders.h"

namespace
{
constexpr const char* kFolderName = "Norvalento_AudioExport";
constexpr const char* kNamePrefix = "Norvalento_render_";
// Has to begin with kNamePrefix, or the sweep would miss the files named below.
constexpr const char* kSweepPattern = "Norvalento_render_*";
constexpr int kIdDigits = 8;
} // namespace

juce::File getAudioExportTempFolder()
{
    const auto folder = KnownFolders::temporary().getChildFile (kFolderName);
    folder.createDirectory();
    return folder;
}

juce::File makeRenderFileName (const juce::String& extension, juce::Time now)
{
    const auto folder = getAudioExportTempFolder();
    const auto nowMs = now.toMilliseconds();

    // A render exactly kRenderMaxAgeMs old stays, as does one dated after now, whose age is
    // negative.
    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, kSweepPattern))
        if (nowMs - old.getLastModificationTime().toMilliseconds() > kRenderMaxAgeMs)
            old.deleteFile();

    const auto id = juce::Uuid().toString().substring (0, kIdDigits).toLowerCase();
    return folder.getChildFile (kNamePrefix + now.formatted ("%Y%m%d_%H%M%S") + "_" + id + "." + extension);
}
