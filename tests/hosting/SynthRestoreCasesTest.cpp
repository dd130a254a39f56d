/*
 * Saves a sketch with a hosted synth, spoils the synth's bundle, opens the sketch again and checks
 * both the notice raised and the document saved next. Each case runs the whole cycle on its own
 * copy of the bundle, and the first processor is destroyed before anything is spoiled. Two cases
 * also rewrite the path in the saved text, so that the sketch points at a spoiled copy under
 * another name.
 */
#include "io/PluginStateProcessorFixture.h"
#include "io/PluginStateRichDocument.h"
#include "support/HostedInstances.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
/** A sketch whose synth is FixSynth from a bundle of its own in a temporary folder, which each
    case then spoils before the sketch is opened again. */
class SynthRestoreCases : public nvtest::PluginStateProcessorFixture
{
protected:
    void SetUp() override
    {
        if (nvtest::fixSynthBundle().isEmpty())
            GTEST_SKIP() << "this build makes no fixture bundles";
    }

    /** A copy of the fixture bundle under a name of its own: the library inside carries the
        bundle's name, as a plug-in's does. */
    juce::File copyBundle (const juce::String& from, const juce::String& stemOfCopy)
    {
        const juce::File source (from);
        const auto target = temp.file (stemOfCopy + ".vst3");
        // The cases reuse the stem "Keys", so a leftover copy is cleared before the new one is
        // made.
        target.deleteRecursively();
        EXPECT_TRUE (source.copyDirectoryTo (target));
        const auto folder = target.getChildFile ("Contents/x86_64-linux");
        const auto library = folder.getChildFile (source.getFileNameWithoutExtension() + ".so");
        // For the stem "Keys" the library ends up as Contents/x86_64-linux/Keys.so.
        EXPECT_TRUE (library.moveFileTo (folder.getChildFile (stemOfCopy + ".so")));
        return target;
    }

    // The pointer belongs to the document and is valid only as long as it lives; it is null when
    // there is no such child.
    static const juce::XmlElement* child (const juce::XmlElement& document, const char* name)
    {
        return document.getChildByName (name);
    }

    nvtest::TempUserFolder home;
    nvtest::TempFolder temp;
};
} // namespace

TEST_F (SynthRestoreCases, ASynthThatCannotComeBackIsNamedAndTheSketchSavesItUnchanged)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& bundle)> spoil;
        SynthRestoreNotice::Kind kind;
        const char* says;
        // Null means that the sketch is opened with the path it was saved with; otherwise this is
        // the stem of the bundle its path is changed to.
        const char* sketchNames = nullptr;
    };

    const Case cases[] = {
        { "bundle gone", [] (const juce::File& bundle) { bundle.deleteRecursively(); },
          SynthRestoreNotice::Kind::missing, "FixSynth was not found at:\n" },
        // The framework keeps a library it loaded for the whole process: in the next two the
        // sketch names another folder, never loaded here, where the spoiled bundle sits.
        { "bundle now holds another plug-in", [this] (const juce::File&) { copyBundle (nvtest::fixSynth6Bundle(), "Swapped"); },
          SynthRestoreNotice::Kind::failed, "FixSynth could not be loaded from:\n", "Swapped" },
        { "library cut short", [this] (const juce::File&)
          {
              // Keeps the first third of the library: the file is there under the right name but
              // cannot be loaded.
              const auto library = copyBundle (nvtest::fixSynthBundle(), "Cut").getChildFile ("Contents/x86_64-linux/Cut.so");
              juce::MemoryBlock bytes;
              library.loadFileAsData (bytes);
              library.replaceWithData (bytes.getData(), bytes.getSize() / 3);
          },
          SynthRestoreNotice::Kind::failed, "FixSynth could not be loaded from:\n", "Cut" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bundle = copyBundle (nvtest::fixSynthBundle(), "Keys");

        auto original = makeProcessor();
        original->noteStore.addNoteWithData (nvtest::makeFullyFeaturedNote());
        ASSERT_TRUE (nvtest::insertBundle (original->synthHost, bundle.getFullPathName()));
        const auto sketch = save (*original);
        const auto before = savedDocument (*original);
        // The processor and its hosted instance go before the bundle is changed underneath them.
        original.reset();

        c.spoil (bundle);
        auto opens = sketch;
        auto named = bundle;
        auto hostedBefore = child (*before, "HostedPlugin")->toString();

        if (c.sketchNames != nullptr)
        {
            named = temp.file (juce::String (c.sketchNames) + ".vst3");
            const auto text = nvtest::stateText (sketch);
            // If the path were not in the text, the replacement below would change nothing and the
            // case would quietly test the intact bundle.
            ASSERT_TRUE (text.contains (bundle.getFullPathName()));
            opens = nvtest::wrapStateText (text.replace (bundle.getFullPathName(), named.getFullPathName()));
            // The expected element gets the same replacement, so the last comparison is with what
            // the sketch really contained when opened.
            hostedBefore = hostedBefore.replace (bundle.getFullPathName(), named.getFullPathName());
        }

        auto opened = makeProcessor();
        load (*opened, opens);
        nvtest::settleLoads (opened->synthHost);

        EXPECT_FALSE (opened->synthHost.isPluginLoaded());
        // Exactly one notice per failed restore. ASSERT, because the checks that follow read that
        // notice.
        ASSERT_EQ (opened->synthHost.restoreNoticeSerial.load(), 1);
        const auto notice = opened->synthHost.getRestoreNotice();
        EXPECT_EQ (notice.kind, c.kind);
        EXPECT_EQ (notice.name, "FixSynth");
        EXPECT_EQ (notice.path, named.getFullPathName());
        EXPECT_TRUE (notice.message().startsWith (juce::String (c.says) + named.getFullPathName())) << notice.message();
        EXPECT_TRUE (notice.message().contains ("The sketch keeps it and saves it back unchanged.")) << notice.message();

        // Only a failed load has to give a reason; for a missing bundle none is checked.
        if (c.kind == SynthRestoreNotice::Kind::failed)
        {
            EXPECT_TRUE (notice.reason.isNotEmpty());
        }

        const auto after = savedDocument (*opened);
        ASSERT_NE (after, nullptr);
        // Saved from a processor that holds no instance, so this text can only come from the
        // element it kept.
        EXPECT_EQ (child (*after, "HostedPlugin")->toString(), hostedBefore);
        EXPECT_EQ (child (*after, "Notes")->toString(), child (*before, "Notes")->toString());
        bundle.deleteRecursively();
        // The same folder as `bundle` when the path was not changed; deleting it a second time
        // does nothing.
        named.deleteRecursively();
    }
}
