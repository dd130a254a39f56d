#include "editor/NoteLoadOverTurns.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "model/ChunkedNoteLoad.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <utility>

namespace
{
/** Notes put in between looks at the clock. */
constexpr std::size_t kNotesPerClockCheck = 1024;

/** Over the whole editor while notes go in: takes every press and key, shows nothing. */
class Shield : public juce::Component
{
public:
    Shield()
    {
        setComponentID (NoteLoadOverTurns::kShieldId);
        setInterceptsMouseClicks (true, false);
        setWantsKeyboardFocus (true);
    }

    bool keyPressed (const juce::KeyPress&) override { return true; }
};

/** One load in progress: what each turn needs. It listens to the editor, so that a load still
    running when the editor goes is finished while the editor's processor is surely there. */
class Pending : public juce::ComponentListener
{
public:
    Pending (NorvalentoAudioProcessorEditor& e, std::shared_ptr<ChunkedNoteLoad> l, NoteLoadOverTurns::Then t)
        : editor (&e), schedule (e.services.schedule), load (std::move (l)), then (std::move (t))
    {
        e.addComponentListener (this);
    }

    ~Pending() override
    {
        // Dropped before its end: the rest goes in now.
        finish (editor);
    }

    bool isDone() const noexcept { return load == nullptr; }

    void showShield()
    {
        shield = std::make_unique<Shield>();
        shield->setAlwaysOnTop (true);
        shield->setBounds (editor->getLocalBounds());
        editor->addAndMakeVisible (*shield);
        shield->toFront (true);
    }

    /** One turn: notes until the turn's time is spent, or the publication of them all, which takes
        a turn of its own; true once published. */
    bool putInForATurn()
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (;;)
        {
            if (load->putIn (kNotesPerClockCheck))
                return true;

            if (load->getProgress() >= 1.0f
                || juce::Time::getMillisecondCounterHiRes() - start >= NoteLoadOverTurns::kNoteLoadMsPerTurn)
                return false;
        }
    }

    /** The rest of the notes, the shield away, then what follows, with the editor when there is one. */
    void finish (NorvalentoAudioProcessorEditor* liveEditor)
    {
        if (load == nullptr)
            return;

        load->finish();
        load.reset();

        if (editor != nullptr)
            editor->removeComponentListener (this);

        if (shield != nullptr && liveEditor != nullptr)
            liveEditor->removeChildComponent (shield.get());

        shield.reset();
        editor = nullptr;

        if (auto done = std::exchange (then, nullptr))
            done (liveEditor);
    }

    void componentBeingDeleted (juce::Component&) override
    {
        // The editor's own parts are gone already: only the processor's load is finished.
        finish (nullptr);
    }

    NorvalentoAudioProcessorEditor* editor;
    std::function<void (int, std::function<void()>)> schedule;

private:
    std::shared_ptr<ChunkedNoteLoad> load;
    NoteLoadOverTurns::Then then;
    std::unique_ptr<Shield> shield;
};

void takeTurn (const std::shared_ptr<Pending>& pending)
{
    if (pending->isDone())
        return;

    if (! pending->putInForATurn())
    {
        pending->schedule (0, [pending] { takeTurn (pending); });
        return;
    }

    pending->finish (pending->editor);
}
} // namespace

void NoteLoadOverTurns::start (NorvalentoAudioProcessorEditor& editor, std::shared_ptr<ChunkedNoteLoad> load,
                               bool replaceNotes, Then then)
{
    load->start (editor.processor.noteStore, replaceNotes);
    const bool few = load->size() <= kNotesLoadedAtOnce;
    auto pending = std::make_shared<Pending> (editor, std::move (load), std::move (then));

    // A few notes go in at once, so a small file changes the sketch before this returns.
    if (few || pending->schedule == nullptr)
    {
        pending->finish (&editor);
        return;
    }

    pending->showShield();
    takeTurn (pending);
}
