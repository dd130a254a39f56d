// The voice routes read back from a finished take or a printed file: the extractors a print hands
// to the notes' pressure, slide and pan, the global-controller routes printed into CC lanes, and
// the end of the panel's file preview note.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/VoiceEngine.h"
#include "voice/VoiceRouteExtractors.h"

namespace
{
/** Each route's curve as the panel last published it to the engine. */
std::array<VoiceRoutePrint::Curve, VoiceRoutePrint::kNumRoutes> publishedCurves (const VoiceEngine& engine)
{
    std::array<VoiceRoutePrint::Curve, VoiceRoutePrint::kNumRoutes> curves {};

    for (int route = 0; route < VoiceRoutePrint::kNumRoutes; ++route)
        curves[(size_t) route] = engine.responseCurves[(size_t) route].getPublishedCurve();

    return curves;
}
} // namespace

VoiceFrameExtractor NorvalentoAudioProcessorEditor::makeVoiceRouteExtractor (int route)
{
    if (voiceEngine == nullptr || route < 0 || route >= VoiceRoutePrint::kNumRoutes)
        return {};

    return VoiceRoutePrint::makeVoiceRouteExtractor (*voiceEngine, route, processor.tempoBpm.load(),
                                                     voiceEngine->responseCurves[(size_t) route].getPublishedCurve());
}

VoiceFrameExtractor NorvalentoAudioProcessorEditor::getVoiceRouteExtractorForCC (int target)
{
    if (voiceEngine == nullptr)
        return {};

    return VoiceRoutePrint::getVoiceRouteExtractorForCC (*voiceEngine, target, processor.tempoBpm.load());
}

void NorvalentoAudioProcessorEditor::printVoiceRoutesToCCLanes (const std::vector<PianoRollEditor::VoiceFrameIn>& frames,
                                                                bool undoPushed)
{
    if (voiceEngine == nullptr)
        return;

    VoiceRoutePrint::Settings settings;
    settings.curves = publishedCurves (*voiceEngine);
    settings.tempoBpm = processor.tempoBpm.load();
    // A route's "Print detail" of its own sets its lane's spacing; 0 follows the general density.
    settings.routeSpacingMs = voicePanel.routeSpacingMs;
    settings.capturePointsPerBeat = roll.voiceCapture.capturePointsPerBeat;
    settings.undoPushed = undoPushed;

    if (VoiceRoutePrint::printVoiceRoutesToCCLanes (*voiceEngine, processor.noteStore, frames, settings) > 0)
    {
        roll.syncCcLanes();
        roll.repaintRoll();
    }
}

void NorvalentoAudioProcessorEditor::stopVoicePreviewNote()
{
    if (voiceEngine == nullptr)
        return;

    VoiceRoutePrint::stopVoicePreviewNote (voiceEngine->previewNote, [this] (const juce::MidiMessage& message) {
        processor.pushInterfaceLiveMidi (message);
    });
}
