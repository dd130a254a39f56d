#pragma once

#include <pugixml.hpp>

class BuiltInSynth;
class NorvalentoAudioProcessor;
class PluginStateWriter;

/** The built-in instruments in the plug-in state: the two switches that choose the instrument,
    the synth's settings (root attributes beginning "bis"), its four macros, its modulation routes
    (the element "BisModRoutes"), and the sampler's settings and sample (attributes beginning
    "bisSmp"), so that a sketch reopened anywhere sounds the same.

    Each value goes through the instrument's setter, which keeps it in the instrument's range.
    Values that index a table of the instruments (filter types, interpolation, loop modes) and
    routes whose source or target is not one of the synth's are refused on load: a refused table
    index reads as its default, a refused route is skipped. */
class PluginStateInstruments
{
public:
    static constexpr const char* kModRoutesTag = "BisModRoutes";
    static constexpr const char* kRouteTag = "R";
    /** The attribute whose presence marks a document that carries the synth's settings. */
    static constexpr const char* kSynthMarker = "bisWave";
    /** The attribute whose presence marks a document that carries the sampler's settings. */
    static constexpr const char* kSamplerMarker = "bisSmpLevel";
    /** "LP 12", "LP 24", "HP 12", "BP 12", "Notch". */
    static constexpr int kNumFilterTypes = 5;

    /** "useBuiltInSynth", "useSamplerMode", the synth's attributes in their order, the macros,
        then the sampler's ("bisSmpFile" only while a sample is loaded). */
    static void writeAttributes (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    /** The element "BisModRoutes", always, with one "R" per route of the synth. */
    static void writeModRoutes (PluginStateWriter& writer, const BuiltInSynth& synth);

    /** The switches always; the synth's settings, routes and macros only when the document has
        "bisWave"; the sampler's settings only when it has "bisSmpLevel", and its sample file
        loaded on the message thread (at once when this runs there). What the document does not
        carry stays as it was. */
    static void read (pugi::xml_node root, NorvalentoAudioProcessor& processor);
};
