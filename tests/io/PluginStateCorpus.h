#pragma once

// The state corpus: documents the state writer must write byte for byte as it always has. The
// test fixtures' documents, the fuzzer's seeds, texts that need escaping, and the dense sketch of
// the benchmarks.

#include "fuzz/PluginStateSeeds.h"
#include "io/PluginStateRichDocument.h"
#include "io/PluginStateTestSupport.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/DenseSketch.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <functional>
#include <vector>

namespace nvtest
{
/** Texts the writer must escape as the framework does: markup characters, characters beyond
    ASCII, line breaks, tabs and other control characters. */
inline std::vector<juce::String> awkwardTexts()
{
    return {
        "<&>\"'",
        juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb8" "d" "\xc3\xa9" " \xe2\x80\x94 \xe2\x9c\x93 \xf0\x9f\x8e\xb9")),
        "tab\tnew\nline\rreturn",
        juce::String ("\x01\x02\x1f\x7f"),
        "]]> --> &amp; &#38; ?>",
        "back\\slash/pipe|star*{}~%",
        "",
    };
}

/** Every text field of the document holds the awkward texts. */
inline void fillAwkwardTexts (NorvalentoAudioProcessor& p)
{
    const auto texts = awkwardTexts();
    p.instanceName = texts[0] + texts[1] + texts[2] + texts[3];

    std::vector<CcLane> lanes;

    for (size_t i = 0; i < texts.size(); ++i)
    {
        CcLane lane;
        lane.id = (int) i + 1;
        lane.name = texts[i];
        lanes.push_back (lane);

        TriggerCue cue;
        cue.name = texts[i];
        p.triggerCues.push_back (cue);

        p.savedDesigns.push_back ({ texts[i], 0xFF000000u + (juce::uint32) i, 0xFFFFFFFF, (int) i % 2 });
        p.savedExprGradients.push_back ({ texts[i], { { 0.5f, 0xFF808080 } } });
        p.customNoteSettings[(int) i + 40] = { texts[i], true, 0xFF123456 };
        p.getMappedParameter ((int) i)->setMapping ((int) i, texts[i], -1);
    }

    p.noteStore.replaceCcLanes (lanes);
}

/** The dense sketch and sixteen lanes of 512 points: a state of about 60 MB. */
inline void fillDenseState (NorvalentoAudioProcessor& p)
{
    fillDenseSketchWithLanes (p.noteStore);
}

/** A document also carries two process-wide values (the theme and the width source), which
    other tests and loads change. While this lives they start from their defaults, so a document
    saves the same bytes whatever ran before; the values from before come back afterwards. */
class ProcessWideStateAtDefaults
{
public:
    ProcessWideStateAtDefaults()
        : theme (ThemeStore::get().saveToXml()), widthSource (Settings::get().getAssignWidthSrc())
    {
        reset();
    }

    ~ProcessWideStateAtDefaults()
    {
        ThemeStore::get().loadFromXml (*theme);
        Settings::get().setAssignWidthSrc (widthSource);
    }

    /** Back to the defaults, before the next document fills a processor. */
    static void reset()
    {
        ThemeStore::get().loadFromXml (*ThemeStore().saveToXml());
        Settings::get().setAssignWidthSrc (0);
    }

private:
    std::unique_ptr<juce::XmlElement> theme;
    int widthSource;
};

/** A 64-bit FNV-1a digest of a block: how the corpus keeps the dense state's bytes. */
inline juce::uint64 stateDigest (const juce::MemoryBlock& block)
{
    juce::uint64 h = 14695981039346656037ull;

    for (size_t i = 0; i < block.getSize(); ++i)
        h = (h ^ (juce::uint64) static_cast<const juce::uint8*> (block.getData())[i]) * 1099511628211ull;

    return h;
}

/** Where the corpus keeps the states that the tree writer wrote. */
inline juce::File stateCorpusFolder()
{
    return juce::File (NV_TEST_FIXTURES_DIR).getChildFile ("state-corpus");
}

struct StateCorpusEntry
{
    juce::String name;
    std::function<void (NorvalentoAudioProcessor&)> fill;
};

/** The small documents of the corpus (the dense one is apart: it takes a while to build). Each
    fills a fresh processor on the fixture's fake MIDI ports. */
inline std::vector<StateCorpusEntry> stateCorpus()
{
    std::vector<StateCorpusEntry> corpus {
        { "default", [] (NorvalentoAudioProcessor&) {} },
        { "rich-document", fillRichDocument },
        { "rich-seed", fillRichSeedDocument },
        { "instruments", fillInstrumentSeedDocument },
        { "awkward-texts", fillAwkwardTexts },
        { "fully-featured-notes", [] (NorvalentoAudioProcessor& p) {
              for (int i = 0; i < 3; ++i)
                  p.noteStore.addNoteWithData (makeFullyFeaturedNote());
          } },
    };

    const auto forms = seedDocumentForms();

    for (size_t i = 0; i < forms.size(); ++i)
    {
        const juce::String text = forms[i];
        corpus.push_back ({ "form" + juce::String ((int) i), [text] (NorvalentoAudioProcessor& p) {
                               const auto block = stateFromXml (text);
                               p.setStateInformation (block.getData(), (int) block.getSize());
                           } });
    }

    return corpus;
}
} // namespace nvtest
