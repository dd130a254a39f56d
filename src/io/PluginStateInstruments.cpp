/*
 * Saves and restores the built-in synth and sampler as attributes of the document's root element,
 * plus one child element for the synth's modulation routes. Two tables pair each attribute name
 * with its kind, default, getter and setter, and the same rows drive writing and reading, so the
 * two directions cannot drift apart. Macros, routes and the sample's own values are handled
 * outside the tables. On reading, each instrument's settings are touched when its marker attribute
 * is present, and a sample file is handed over as a load task instead of being set directly.
 */
#include "io/PluginStateInstruments.h"

#include "io/PendingSampleLoad.h"
#include "io/PluginStateCodec.h"
#include "io/PluginStateWriter.h"
#include "instruments/SynthFilter.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <array>
#include <cstdio>

namespace
{
using Codec = PluginStateCodec;

// Both filter type rows use this count as their table size. A type added after notch stops the
// build here until the count follows; otherwise the new type would be read back as the default.
static_assert (PluginStateInstruments::kNumFilterTypes == SynthFilter::notch + 1);

// Chooses the writer call and the codec call for a row. Whatever the kind, the value passes
// between instrument and document as a double.
enum class Kind
{
    // A double holds every 32-bit int exactly, so the detour through one loses nothing.
    integer,
    // Text that is not a finite number, such as "nan", reads as the row's default.
    real,
    /** A single-precision field, written through its double value, which reads back exactly. */
    single,
    // Carried as 1.0 or 0.0; anything other than zero counts as on.
    flag
};

/** One settings attribute of an instrument, with how it is written and read. */
template <typename Instrument>
struct Attribute
{
    // The key in saved documents: changing it makes existing documents read as the default for
    // this setting.
    const char* name;
    Kind kind;
    // Used when the attribute is missing, not when its text holds no number: an integer or real
    // then reads as 0.
    double defaultValue;
    // Plain function pointers: the lambdas in the rows capture nothing and therefore convert to
    // them, which keeps a row simple constant data.
    double (*get) (const Instrument&);
    void (*set) (Instrument&, double);
    /** When above 0 the value indexes a table of this size; values outside it read as the default. */
    int tableSize = 0;
};

// The row builders hide the casts between a setting's own type and the double the table carries.
// This one serves integers with a table size; NV_INT_ATTRIBUTE passes 0 for it, which turns the
// range check in readValue off.
#define NV_INDEX_ATTRIBUTE(Instrument, name, setter, getter, def, tableSize) \
    { name, Kind::integer, def, [] (const Instrument& i) { return (double) i.getter(); }, \
      [] (Instrument& i, double v) { i.setter ((int) v); }, tableSize }
#define NV_INT_ATTRIBUTE(Instrument, name, setter, getter, def) NV_INDEX_ATTRIBUTE (Instrument, name, setter, getter, def, 0)
#define NV_REAL_ATTRIBUTE(Instrument, name, setter, getter, def) \
    { name, Kind::real, def, [] (const Instrument& i) { return i.getter(); }, [] (Instrument& i, double v) { i.setter (v); } }
#define NV_LEVEL_ATTRIBUTE(Instrument, name, def) \
    { name, Kind::single, def, [] (const Instrument& i) { return (double) i.getLevelDb(); }, \
      [] (Instrument& i, double v) { i.setLevelDb ((float) v); } }
#define NV_FLAG_ATTRIBUTE(Instrument, name, setter, getter, def) \
    { name, Kind::flag, def, [] (const Instrument& i) { return i.getter() ? 1.0 : 0.0; }, \
      [] (Instrument& i, double v) { i.setter (v != 0.0); } }

using SynthAttribute = Attribute<BuiltInSynth>;
using SamplerAttribute = Attribute<BuiltInSampler>;

// In the document's order. A missing "bisFiltOn" reads as off, as the document has always read it.
const SynthAttribute kSynthAttributes[] = {
    NV_INT_ATTRIBUTE (BuiltInSynth, "bisWave", setWave, getWave, 0),
    NV_INT_ATTRIBUTE (BuiltInSynth, "bisOct", setOctave, getOctave, 0),
    NV_INT_ATTRIBUTE (BuiltInSynth, "bisSemi", setSemitones, getSemitones, 0),
    NV_INT_ATTRIBUTE (BuiltInSynth, "bisUnison", setUnison, getUnison, 1),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisDetune", setDetune, getDetune, 25.0),
    NV_LEVEL_ATTRIBUTE (BuiltInSynth, "bisLevel", -8.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisAtk", setAttack, getAttack, 0.005),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisHold", setHold, getHold, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisDec", setDecay, getDecay, 0.1),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisSus", setSustain, getSustain, 0.7),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisRel", setRelease, getRelease, 0.05),
    NV_FLAG_ATTRIBUTE (BuiltInSynth, "bisFiltOn", setFilterOn, getFilterOn, 0.0),
    NV_INDEX_ATTRIBUTE (BuiltInSynth, "bisFiltType", setFilterType, getFilterType, 1, PluginStateInstruments::kNumFilterTypes),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFiltCut", setFilterCutoff, getFilterCutoff, 20000.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFiltRes", setFilterResonance, getFilterResonance, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFiltDrv", setFilterDrive, getFilterDrive, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisPhase", setPhase, getPhase, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisPhaseRand", setPhaseRandom, getPhaseRandom, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisTune", setTune, getTune, 440.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisWidth", setWidth, getWidth, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisBlend", setBlend, getBlend, 0.75),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisPressCut", setPressureToCutoff, getPressureToCutoff, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisSlideCut", setSlideToCutoff, getSlideToCutoff, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFiltMix", setFilterMix, getFilterMix, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisGlide", setGlide, getGlide, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisPan", setPan, getPan, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFEnvAmt", setFilterEnvAmount, getFilterEnvAmount, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFEnvAtk", setFilterEnvAttack, getFilterEnvAttack, 0.005),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFEnvDec", setFilterEnvDecay, getFilterEnvDecay, 0.2),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFEnvSus", setFilterEnvSustain, getFilterEnvSustain, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisFEnvRel", setFilterEnvRelease, getFilterEnvRelease, 0.1),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisVelAmt", setVelocityAmount, getVelocityAmount, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisVelCut", setVelocityToCutoff, getVelocityToCutoff, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisPressCrv", setPressureCurve, getPressureCurve, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisSlideCrv", setSlideCurve, getSlideCurve, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisVelCrv", setVelocityCurve, getVelocityCurve, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSynth, "bisRelCrv", setReleaseCurve, getReleaseCurve, 5.0),
};

// In the document's order, after the sample's own values.
const SamplerAttribute kSamplerAttributes[] = {
    NV_INT_ATTRIBUTE (BuiltInSampler, "bisSmpOct", setOctave, getOctave, 0),
    NV_INT_ATTRIBUTE (BuiltInSampler, "bisSmpSemi", setSemitones, getSemitones, 0),
    NV_LEVEL_ATTRIBUTE (BuiltInSampler, "bisSmpLevel", 0.0),
    NV_INDEX_ATTRIBUTE (BuiltInSampler, "bisSmpInterp", setInterpolation, getInterpolation, 1, BuiltInSampler::kNumInterpolations),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpAtk", setAttack, getAttack, 0.005),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpHold", setHold, getHold, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpDec", setDecay, getDecay, 0.1),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpSus", setSustain, getSustain, 1.0),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpRel", setRelease, getRelease, 0.05),
    NV_FLAG_ATTRIBUTE (BuiltInSampler, "bisSmpFiltOn", setFilterOn, getFilterOn, 1.0),
    NV_INDEX_ATTRIBUTE (BuiltInSampler, "bisSmpFiltType", setFilterType, getFilterType, 1, PluginStateInstruments::kNumFilterTypes),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpFiltCut", setFilterCutoff, getFilterCutoff, 20000.0),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpFiltRes", setFilterResonance, getFilterResonance, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpFiltDrv", setFilterDrive, getFilterDrive, 0.0),
    NV_REAL_ATTRIBUTE (BuiltInSampler, "bisSmpFiltMix", setFilterMix, getFilterMix, 1.0),
};

#undef NV_INDEX_ATTRIBUTE
#undef NV_INT_ATTRIBUTE
#undef NV_REAL_ATTRIBUTE
#undef NV_LEVEL_ATTRIBUTE
#undef NV_FLAG_ATTRIBUTE

// Writes one attribute per row in table order, so moving a row changes the bytes of the saved
// document, though not how it reads, since reading goes by name. An element's attributes must all
// come before its first child, so this has to run while the root's start tag is still open.
template <typename Instrument, size_t N>
void writeTable (PluginStateWriter& writer, const Attribute<Instrument> (&table)[N], const Instrument& instrument)
{
    for (const auto& a : table)
    {
        const double value = a.get (instrument);

        switch (a.kind)
        {
            case Kind::integer: writer.setInt (a.name, (int) value); break;
            case Kind::real:
            // A float widened to double is exact, so the shortest text for that double narrows
            // back to the same float: 0.1f is written as 0.10000000149011612, not 0.1.
            case Kind::single:  writer.setReal (a.name, value); break;
            case Kind::flag:    writer.setFlag (a.name, value != 0.0); break;
        }
    }
}

// Gets one row's value from the root element, falling back to the row's default as its kind
// demands, and returns it in the double form the row's setter takes.
template <typename Instrument>
double readValue (pugi::xml_node root, const Attribute<Instrument>& a)
{
    switch (a.kind)
    {
        case Kind::integer:
        {
            const int value = Codec::readInt (root, a.name, (int) a.defaultValue);
            // For "bisFiltType", -1 or kNumFilterTypes gives the default 1, while kNumFilterTypes
            // - 1 is the last value accepted. Text without a number reads as 0, which lies inside
            // the table and so stays 0.
            const bool outsideTable = a.tableSize > 0 && (value < 0 || value >= a.tableSize);
            return outsideTable ? a.defaultValue : (double) value;
        }

        case Kind::real:   return Codec::readReal (root, a.name, a.defaultValue);
        // Read through the float form so that a number too large for a float gives the default
        // instead of becoming infinite in the setter's cast.
        case Kind::single: return (double) Codec::readFloat (root, a.name, (float) a.defaultValue);
        case Kind::flag:   return Codec::readFlag (root, a.name, a.defaultValue != 0.0) ? 1.0 : 0.0;
    }

    // Each kind returns inside the switch; this gives the function a result on the path the
    // compiler still sees after it.
    return a.defaultValue;
}

// Sets every row's field, including those whose attribute is missing, so nothing of the
// instrument's previous settings survives in the fields the table covers.
template <typename Instrument, size_t N>
void readTable (pugi::xml_node root, const Attribute<Instrument> (&table)[N], Instrument& instrument)
{
    for (const auto& a : table)
        a.set (instrument, readValue (root, a));
}

//==================================================================================================
struct MacroKey
{
    // Holds the eight letters of "bisMacro", up to seven digits and the closing zero. The text
    // lives inside the object, so a key made within a call's arguments stays valid until that call
    // returns.
    char text[16];
    operator const char*() const noexcept { return text; }
};

// Builds the numbered attribute name, counting from zero: index 0 gives "bisMacro0". Writing and
// reading both use it, which keeps the names in step.
MacroKey macroKey (int index)
{
    MacroKey key;
    std::snprintf (key.text, sizeof (key.text), "bisMacro%d", index);
    return key;
}

/** Sources 0..7 and targets 0..7 are the synth's; any other code would reach the voices as a
    route that reads or moves something it was never meant to. */
bool isSynthRoute (int source, int target) noexcept
{
    // The source range includes its last value, while numTargets is a count and lies one past the
    // last target.
    return source >= SynthModRoute::macro1 && source <= SynthModRoute::filterEnvelopeSource
        && target >= SynthModRoute::cutoffTarget && target < SynthModRoute::numTargets;
}

// Replaces the synth's whole route list with the children of the given element; entries with
// unknown codes are skipped and the rest still load.
void readModRoutes (pugi::xml_node routes, BuiltInSynth& synth)
{
    // Cleared first because adding merges into what is there: routes from the previous state would
    // otherwise remain and take up places among the sixteen.
    synth.clearModRoutes();

    // Every child is a route, whatever its tag. addModRoute merges a repeated pair into one route
    // and refuses a seventeenth pair.
    for (const auto r : Codec::childElements (routes))
    {
        // A missing code reads as 0, which is within range, so a child without "s" and "t" counts
        // as a route from source 0 to target 0.
        const int source = Codec::readInt (r, "s", 0);
        const int target = Codec::readInt (r, "t", 0);

        if (! isSynthRoute (source, target))
            continue;

        const int index = synth.addModRoute (source, target, Codec::readReal (r, "d", 0.0), Codec::readFlag (r, "b", false));

        // A negative index means the route was not taken, so there is nothing to enable. A missing
        // "e" leaves the route on.
        if (index >= 0)
            synth.setModRouteEnabled (index, Codec::readFlag (r, "e", true));
    }
}

// Gathers the sample's path and the values that belong to it into one task. Without a path it
// returns early, and no load is started.
void readSampleFile (pugi::xml_node root, NorvalentoAudioProcessor& p)
{
    PendingSampleLoad task;
    task.path = Codec::readText (root, "bisSmpFile");

    if (task.path.isEmpty())
        return;

    // The pointer does not own the processor, so its alive token travels with it in the task.
    task.processor = &p;
    task.alive = p.getAliveToken();
    task.rootNote = Codec::readClampedInt (root, "bisSmpRoot", BuiltInSampler::kDefaultRootNote,
                                           BuiltInSampler::kLowestRootNote, BuiltInSampler::kHighestRootNote);
    task.loopMode = Codec::readInt (root, "bisSmpLoopMode", 0);

    // Checked by hand because the loop mode is not a table row: with kNumLoopModes modes, -1 or
    // kNumLoopModes becomes mode 0.
    if (task.loopMode < 0 || task.loopMode >= BuiltInSampler::kNumLoopModes)
        task.loopMode = 0;

    task.loopStart = Codec::readInt (root, "bisSmpLoopStart", 0);
    task.loopEnd = Codec::readInt (root, "bisSmpLoopEnd", 0);
    task.playStart = Codec::readInt (root, "bisSmpStart", 0);
    task.playEnd = Codec::readInt (root, "bisSmpEnd", 0);

    // The task is given away here, so each field has to be filled in before this line.
    PendingSampleLoad::runOnMessageThread (std::move (task));
}
} // namespace

//==================================================================================================
void PluginStateInstruments::writeAttributes (PluginStateWriter& writer, const NorvalentoAudioProcessor& p)
{
    // These two flags stand outside the marker checks in read, which restores them from any
    // document.
    writer.setFlag ("useBuiltInSynth", p.useBuiltInSynth.load());
    writer.setFlag ("useSamplerMode", p.useSamplerMode.load());

    writeTable (writer, kSynthAttributes, p.builtInSynth);

    for (int i = 0; i < BuiltInSynth::kNumMacros; ++i)
        writer.setReal (macroKey (i), p.builtInSynth.getMacro (i));

    const auto& sampler = p.builtInSampler;
    const auto file = sampler.getSampleFile();

    // With no sample there is no "bisSmpFile" attribute, which readSampleFile treats the same as
    // an empty path. The values below are written either way.
    if (file.isNotEmpty())
        writer.setText ("bisSmpFile", file);

    // Kept out of kSamplerAttributes because reading passes them on with the load task rather than
    // to the sampler's setters.
    writer.setInt ("bisSmpRoot", sampler.getRootNote());
    writer.setInt ("bisSmpLoopMode", sampler.getLoopMode());
    writer.setInt ("bisSmpLoopStart", sampler.getLoopStart());
    writer.setInt ("bisSmpLoopEnd", sampler.getLoopEnd());
    writer.setInt ("bisSmpStart", sampler.getPlayStart());
    writer.setInt ("bisSmpEnd", sampler.getPlayEnd());

    writeTable (writer, kSamplerAttributes, sampler);
}

void PluginStateInstruments::writeModRoutes (PluginStateWriter& writer, const BuiltInSynth& synth)
{
    // Written even when there are no routes: the empty element is what makes readModRoutes clear
    // the list when the state is loaded.
    writer.startElement (kModRoutesTag);

    for (const auto& route : synth.getModRoutes())
    {
        // The one-letter names must match those in readModRoutes, which looks at the attributes
        // and not at the tag.
        writer.startElement (kRouteTag);
        writer.setInt ("s", route.source);
        writer.setInt ("t", route.target);
        writer.setReal ("d", route.depth);
        writer.setFlag ("b", route.bipolar);
        writer.setFlag ("e", route.enabled);
        writer.endElement();
    }

    writer.endElement();
}

// Expects the document's root element. The stored state is applied setting by setting, straight
// into the processor's instruments.
void PluginStateInstruments::read (pugi::xml_node root, NorvalentoAudioProcessor& p)
{
    p.useBuiltInSynth.store (Codec::readFlag (root, "useBuiltInSynth", true));
    p.useSamplerMode.store (Codec::readFlag (root, "useSamplerMode", false));

    // Without the marker the synth is left as it is; reading the table anyway would reset all its
    // settings to their defaults.
    if (Codec::hasAttribute (root, kSynthMarker))
    {
        auto& synth = p.builtInSynth;
        readTable (root, kSynthAttributes, synth);

        // A document without this element leaves the synth's present routes in place.
        if (const auto routes = Codec::findChild (root, kModRoutesTag))
            readModRoutes (routes, synth);

        // Macros have no table row, so they get their default here: a missing one becomes 0.0.
        for (int i = 0; i < BuiltInSynth::kNumMacros; ++i)
            synth.setMacro (i, Codec::readReal (root, macroKey (i), 0.0));
    }

    // The same rule as for the synth: no marker, no change to the sampler and no sample load.
    if (Codec::hasAttribute (root, kSamplerMarker))
    {
        readTable (root, kSamplerAttributes, p.builtInSampler);
        readSampleFile (root, p);
    }
}
