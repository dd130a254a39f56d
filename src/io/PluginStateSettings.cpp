/*
 * Carries the processor's settings to and from a state document, nearly all of them as attributes
 * of its root element. The write methods read the processor and hand values to a
 * PluginStateWriter; the read methods take the same attribute names from the parsed root, each
 * with a fallback, and set the processor's fields. Trigger mod routes are split: their plain
 * fields are numbered root attributes, while their curves are child elements with a write method
 * of their own, and both must use the same route numbers. Reading also has effects beyond the
 * fields, as it opens MIDI ports and sets a value in the shared Settings.
 */
#include "io/PluginStateSettings.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateWriter.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "processor/TimeSignature.h"
#include "ui/foundation/Settings.h"

#include <atomic>
#include <cstdio>
#include <type_traits>

namespace
{
using Codec = PluginStateCodec;
using Processor = NorvalentoAudioProcessor;

// Fields are read and written through these so that a field the audio thread reads is stored with
// one atomic store, whether the processor keeps it as an atomic or not yet.
template <typename T>
T valueOf (const T& field) noexcept
{
    return field;
}

// Overload resolution prefers this one for an atomic field because it is the more specialised. The
// general version would have to copy the atomic itself, which the language forbids.
template <typename T>
T valueOf (const std::atomic<T>& field) noexcept
{
    return field.load();
}

// The value has a type of its own, so a caller can pass an int, a bool or a packed value without
// matching the field's type; the cast makes the conversion explicit.
template <typename T, typename V>
void store (T& field, V value) noexcept
{
    field = static_cast<T> (value);
}

// Callers look the same for plain and atomic fields, so a field can become an atomic in the
// processor without a change to the read methods below.
template <typename T, typename V>
void store (std::atomic<T>& field, V value) noexcept
{
    field.store (static_cast<T> (value));
}

//==================================================================================================
// Trigger mod routes

constexpr const char* kRoutePrefix = "triggerModRoute";
constexpr const char* kRouteCurveSuffix = "Curve";
constexpr const char* kRoutePointTag = "Pt";
// Its presence marks the counted layout, which readTriggerModRoutes looks for before the two older
// ones. It also begins with the route prefix, but has no number after it.
constexpr const char* kRouteCountKey = "triggerModRouteCount";

// Older documents: four fixed slots whose sources are the slot number plus one, and before them
// three switches routing note bend, pressure and slide onto themselves.
constexpr int kLegacySlots = 4;
// These numbers serve as both source and target in legacySwitchRoute. They equal the sources that
// the first three fixed slots get from their slot number plus one.
constexpr int kPitchCode = 1;
constexpr int kPressureCode = 2;
constexpr int kSlideCode = 3;

/** "triggerModRoute", the route's index and a field name: the name of an attribute or of a curve
    element. */
struct RouteKey
{
    // Room for the longest key: 15 characters of prefix, at most 11 for an int, 6 for the longest
    // field name in use and the closing zero come to 33.
    char text[64];
    // The pointer leads into this object. A key made inside a call lives until the full expression
    // ends, which is long enough for the call; a pointer kept beyond that would dangle.
    operator const char*() const noexcept { return text; }
};

// For index 2 and "OutMin" the key is "triggerModRoute2OutMin". The buffer is part of the returned
// value, so no heap memory or shared buffer is involved and keys can be made side by side.
RouteKey routeKey (int index, const char* field)
{
    RouteKey key;
    std::snprintf (key.text, sizeof (key.text), "%s%d%s", kRoutePrefix, index, field);
    return key;
}

// Fills the route's curve from the child element that carries its number. The points keep the
// order they have in the document; nothing here sorts them or checks their times.
void readRouteCurve (pugi::xml_node root, int index, TriggerModRoute& route)
{
    route.curve.clear();

    if (const auto element = Codec::findChild (root, routeKey (index, kRouteCurveSuffix)))
    {
        for (const auto pt : Codec::childElements (element))
        {
            // Children with another tag are passed over, so they neither end the curve nor add a
            // point of zeros to it.
            if (! Codec::hasTag (pt, kRoutePointTag))
                continue;

            CurvePoint point;
            point.time = Codec::readReal (pt, "t", 0.0);
            point.value = Codec::readReal (pt, "p", 0.0);
            point.handleInX = Codec::readReal (pt, "hix", 0.0);
            point.handleInY = Codec::readReal (pt, "hiy", 0.0);
            point.handleOutX = Codec::readReal (pt, "hox", 0.0);
            point.handleOutY = Codec::readReal (pt, "hoy", 0.0);
            point.handlesBroken = Codec::readFlag (pt, "hb", false);
            route.curve.push_back (point);
        }
    }

    // Reached with an empty curve both when the element is missing and when it holds no points.
    // The first is normal: writeTriggerModRouteCurves writes no element for a curve of fewer than
    // two points.
    route.addDefaultCurveIfEmpty();
}

// Writes the count and then one group of attributes per route, numbered by position in the list.
// The curves are written by another call that numbers them the same way, so the list must not
// change between the two, or curves would join the wrong routes on the next load.
void writeRouteAttributes (PluginStateWriter& writer, const std::vector<TriggerModRoute>& routes)
{
    // Written for an empty list too. A count of 0 tells the reader that there are no routes, where
    // a missing count would send it on to the older layouts.
    writer.setInt (kRouteCountKey, (int) routes.size());

    for (int i = 0; i < (int) routes.size(); ++i)
    {
        const auto& route = routes[(size_t) i];
        writer.setInt (routeKey (i, "Src"), route.source);
        writer.setInt (routeKey (i, "CC"), route.sourceController);
        writer.setFlag (routeKey (i, "En"), route.enabled);
        writer.setInt (routeKey (i, "Tgt"), route.target);
        writer.setInt (routeKey (i, "TgtCC"), route.targetController);
        writer.setFlag (routeKey (i, "Ovr"), route.overrideMode);
        writer.setReal (routeKey (i, "Anchor"), route.anchor);
        writer.setReal (routeKey (i, "OutMin"), route.outMin);
        writer.setReal (routeKey (i, "OutMax"), route.outMax);
        writer.setInt (routeKey (i, "Bind"), route.binding);
        writer.setInt (routeKey (i, "BndCue"), route.boundCue);
    }
}

/** The fields the counted groups and the four fixed slots share. */
void readRouteTargetFields (pugi::xml_node root, int i, TriggerModRoute& route)
{
    // A fresh route supplies the fallbacks, so the defaults are stated once, in the type, and a
    // document without one of these attributes gives the same value as a new route.
    const TriggerModRoute defaults;
    route.target = Codec::readInt (root, routeKey (i, "Tgt"), defaults.target);
    route.targetController = Codec::readInt (root, routeKey (i, "TgtCC"), defaults.targetController);
    route.overrideMode = Codec::readFlag (root, routeKey (i, "Ovr"), defaults.overrideMode);
    route.anchor = Codec::readReal (root, routeKey (i, "Anchor"), defaults.anchor);
    route.outMin = Codec::readReal (root, routeKey (i, "OutMin"), defaults.outMin);
    route.outMax = Codec::readReal (root, routeKey (i, "OutMax"), defaults.outMax);
}

// Builds one route for an old switch: a source routed onto itself, so the same code goes into both
// fields. What is not set here keeps the default of a new route.
TriggerModRoute legacySwitchRoute (int code, bool override)
{
    TriggerModRoute route;
    route.source = code;
    route.target = code;
    route.overrideMode = override;
    return route;   // no curve: these routes pass their input straight through

}

//==================================================================================================
// Hardware MIDI ports

/** Opens the output and the inputs a document names. Inputs that are open but not named stay. */
void applyMidiPorts (pugi::xml_node root, Processor& p)
{
    store (p.midiInIgnoreHost, false);
    store (p.midiOutRate, Codec::readInt (root, "midiOutRate", 0));

    const auto outputName = Codec::readText (root, "midiOutDev");

    // A document that names no output leaves the present one as it is; nothing in this function
    // closes it.
    if (outputName.isNotEmpty())
        p.openMidiOutput (outputName);

    const auto inputNames = Codec::readNameList (root, "midiInDev");

    // The standalone program hands over the whole list in one call, even an empty one. As a
    // plug-in, the names are enabled one at a time and none is disabled, so loading a document
    // only adds inputs.
    if (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        p.setWantedMidiInputs (inputNames);
    }
    else
    {
        for (const auto& name : inputNames)
            p.setMidiInputEnabled (name, true);
    }
}
} // namespace

//==================================================================================================
void PluginStateSettings::writeTransportAndTriggers (PluginStateWriter& writer, const Processor& p)
{
    writer.setInt ("editorW", p.editorW);
    writer.setInt ("editorH", p.editorH);

    // Both halves come from a single read of the packed field, so the numerator and denominator
    // written belong to the same signature even if it changes meanwhile.
    const auto signature = unpackTimeSignature (valueOf (p.timeSignature));
    writer.setInt ("timeSigNum", signature.numerator);
    writer.setInt ("timeSigDen", signature.denominator);

    // The document has always carried this switch as off; a load still reads it.
    writer.setFlag ("timeSigFollowHost", false);

    writer.setReal ("loopStartBar", valueOf (p.loopStartBar));
    writer.setReal ("loopEndBeat", valueOf (p.loopEndBeat));
    writer.setFlag ("loopEndManual", p.loopEndManual);
    writer.setFlag ("loopMarkerGhosted", p.loopMarkerGhosted);
    writer.setReal ("loopWrapStart", valueOf (p.loopWrapStart));
    writer.setFlag ("grooveOn", valueOf (p.grooveOn));
    writer.setReal ("grooveSwing", (double) valueOf (p.grooveSwing));
    writer.setReal ("grooveAmount", (double) valueOf (p.grooveAmount));
    writer.setReal ("grooveTighten", (double) valueOf (p.grooveTighten));
    writer.setReal ("grooveAccent", (double) valueOf (p.grooveAccent));
    writer.setInt ("grooveDiv", valueOf (p.grooveDiv));
    writer.setReal ("loopCount", valueOf (p.loopCount));

    writer.setFlag ("outputEnabled", valueOf (p.outputEnabled));
    writer.setFlag ("midiOutputEnabled", valueOf (p.midiOutputEnabled));
    writer.setFlag ("internalAudioEnabled", valueOf (p.internalAudioEnabled));
    writer.setInt ("mpePitchBendRange", valueOf (p.mpePitchBendRange));
    writer.setInt ("mpeManagerBendRange", valueOf (p.mpeManagerBendRange));
    writer.setFlag ("mpeWheelEnabled", valueOf (p.mpeWheelEnabled));
    writer.setInt ("midiOutputMode", valueOf (p.midiOutputMode));
    writer.setInt ("monoBendRange", valueOf (p.monoBendRange));

    writer.setInt ("playbackMode", valueOf (p.playbackMode));
    writer.setInt ("triggerNote", valueOf (p.triggerNote));
    writer.setFlag ("triggerEnabled", valueOf (p.triggerEnabled));
    writer.setFlag ("triggerLoopWhileHeld", valueOf (p.triggerLoopWhileHeld));
    writer.setInt ("triggerPolyMode", valueOf (p.triggerPolyMode));

    // Only the count and the numbered attributes go out here. The curves are elements and need
    // their own call to writeTriggerModRouteCurves.
    writeRouteAttributes (writer, p.triggerModRoutes);
}

void PluginStateSettings::writeGridAndDisplay (PluginStateWriter& writer, const Processor& p)
{
    writer.setFlag ("gridTuningOn", p.gridTuningOn);
    writer.setInt ("gridTuningEdo", p.gridTuningEdo);
    writer.setInt ("gridTuningRoot", p.gridTuningRoot);
    writer.setFlag ("scaleHighlight", p.scaleHighlight);
    writer.setInt ("scaleRoot", p.scaleRoot);
    writer.setInt ("scaleMode", p.scaleMode);
    writer.setFlag ("scaleLock", p.scaleLock);
    writer.setFlag ("scalePredictor", p.scalePredictor);
    writer.setReal ("viewScrollX", (double) p.viewScrollX);
    writer.setReal ("viewScrollY", (double) p.viewScrollY);
    writer.setReal ("viewZoomX", (double) p.viewZoomX);
    writer.setReal ("viewZoomY", (double) p.viewZoomY);
    writer.setReal ("joinLen", p.joinLen);
    writer.setFlag ("joinRand", p.joinRand);
    writer.setReal ("joinRMin", p.joinRMin);
    writer.setReal ("joinRMax", p.joinRMax);
    writer.setReal ("noteWidthFactor", (double) p.noteWidthFactor);
    // This value comes from the shared Settings and not from the processor, yet it travels with
    // the document; readGridAndDisplay puts it back there, so loading a document changes it for
    // everything that uses those Settings.
    writer.setInt ("assignWidthSrc", Settings::get().getAssignWidthSrc());
    writer.setReal ("pitchPointSize", (double) p.pitchPointSize);
    writer.setColour ("playheadColor", p.playheadColor);
    writer.setReal ("playheadOpacity", (double) p.playheadOpacity);
    writer.setReal ("playheadThickness", (double) p.playheadThickness);
    writer.setFlag ("spaceBarDAW", p.spaceBarDAW);
}

void PluginStateSettings::writeToolsAndPorts (PluginStateWriter& writer, const Processor& p)
{
    writer.setInt ("uiTool", p.uiTool);
    writer.setFlag ("uiTriplet", p.uiTriplet);
    writer.setInt ("uiGridFixed", p.uiGridFixed);
    writer.setFlag ("uiGridVis", p.uiGridVis);
    writer.setReal ("uiGridOp", (double) p.uiGridOp);
    writer.setFlag ("uiClean", p.uiClean);
    writer.setReal ("metroVol", (double) valueOf (p.metroVol));
    writer.setInt ("metroSound", valueOf (p.metroSound));
    // The two device attributes hold names, and applyMidiPorts uses these names to find what to
    // open on the next load.
    writer.setNameList ("midiInDev", p.getWantedMidiInputs());
    writer.setText ("midiOutDev", p.getMidiOutputName());
    writer.setInt ("midiOutRate", valueOf (p.midiOutRate));
    writer.setFlag ("midiInIgnoreHost", valueOf (p.midiInIgnoreHost));
    writer.setFlag ("uiLinkPanel", p.uiLinkPanel);
    writer.setFlag ("uiReveal", p.uiReveal);
    writer.setInt ("uiFollow", p.uiFollow);
    writer.setReal ("uiMarker", p.uiMarker);
    writer.setInt ("uiExprH", p.uiExprH);
    writer.setInt ("uiEDO", p.uiEDO);
    writer.setInt ("uiTab", p.uiTab);
    writer.setReal ("uiRampD", p.uiRampD);
    writer.setReal ("uiRampT", p.uiRampT);
    writer.setFlag ("uiRampExt", p.uiRampExt);
    writer.setFlag ("uiRampEnd", p.uiRampEnd);
    writer.setReal ("uiStrumAmt", p.uiStrumAmt);
    writer.setInt ("uiStrumDir", p.uiStrumDir);
    writer.setFlag ("uiStrumKeep", p.uiStrumKeep);
    writer.setReal ("uiNoteLen", p.uiNoteLen);
    writer.setInt ("uiKbOctave", p.uiKbOctave);
}

void PluginStateSettings::writeColourFlags (PluginStateWriter& writer, const Processor& p)
{
    writer.setFlag ("autoColor", p.autoColor);
    writer.setFlag ("exprPitchGlobal", p.exprPitchGlobal);
}

// These three attributes are read back at the end of readGridAndDisplay. A change to a name here
// has to be made there as well.
void PluginStateSettings::writeTuneSnap (PluginStateWriter& writer, const Processor& p)
{
    writer.setFlag ("tuneSnapOn", p.tuneSnapOn);
    writer.setInt ("tuneSnapIdx", p.tuneSnapIdx);
    writer.setReal ("tuneSnapHz", p.tuneSnapHz);
}

// Replaces this whole group of settings from the root. An attribute the document lacks gives its
// field the fallback named here, so the value from the document loaded before does not linger.
void PluginStateSettings::readTransportAndTriggers (pugi::xml_node root, Processor& p)
{
    p.editorW = Codec::readInt (root, "editorW", 1000);
    p.editorH = Codec::readInt (root, "editorH", 650);

    // The two are checked as a pair before either is kept, since whether a signature is valid is a
    // question about both numbers.
    int numerator = Codec::readInt (root, "timeSigNum", 4);
    int denominator = Codec::readInt (root, "timeSigDen", 4);

    // An invalid pair falls back to 4/4 as a whole, never half of it.
    if (! isValidTimeSignature (numerator, denominator))
        numerator = denominator = 4;

    // Packed into one value and stored once. With two separate stores, the audio thread could meet
    // the new numerator beside the old denominator.
    store (p.timeSignature, packTimeSignature (numerator, denominator));
    store (p.timeSigFollowHost, Codec::readFlag (root, "timeSigFollowHost", false));

    store (p.loopStartBar, Codec::readReal (root, "loopStartBar", 1.0));
    store (p.loopEndBeat, Codec::readReal (root, "loopEndBeat", -1.0));
    store (p.loopEndManual, Codec::readFlag (root, "loopEndManual", false));
    store (p.loopMarkerGhosted, Codec::readFlag (root, "loopMarkerGhosted", true));
    store (p.loopWrapStart, Codec::readReal (root, "loopWrapStart", 0.0));
    store (p.grooveOn, Codec::readFlag (root, "grooveOn", false));
    store (p.grooveSwing, Codec::readFloat (root, "grooveSwing", 0.0f));
    store (p.grooveAmount, Codec::readFloat (root, "grooveAmount", 1.0f));
    store (p.grooveTighten, Codec::readFloat (root, "grooveTighten", 0.0f));
    store (p.grooveAccent, Codec::readFloat (root, "grooveAccent", 0.0f));
    // Steps per beat: the groove divides by it.
    store (p.grooveDiv, Codec::readClampedInt (root, "grooveDiv", 4, 1, kMaxGrooveDiv));
    store (p.loopCount, Codec::readReal (root, "loopCount", 0.0));

    store (p.outputEnabled, Codec::readFlag (root, "outputEnabled", true));
    store (p.midiOutputEnabled, Codec::readFlag (root, "midiOutputEnabled", true));
    store (p.internalAudioEnabled, Codec::readFlag (root, "internalAudioEnabled", true));
    store (p.mpePitchBendRange, Codec::readInt (root, "mpePitchBendRange", 48));
    store (p.mpeManagerBendRange, Codec::readClampedInt (root, "mpeManagerBendRange", 2,
                                                         kMinManagerBendRange, kMaxManagerBendRange));
    store (p.mpeWheelEnabled, Codec::readFlag (root, "mpeWheelEnabled", false));
    // The only setting in this method that goes through a setter of the processor instead of being
    // stored straight into its field.
    p.setMidiOutputMode (Codec::readInt (root, "midiOutputMode", 0));
    store (p.monoBendRange, Codec::readInt (root, "monoBendRange", 12));

    store (p.playbackMode, Codec::readInt (root, "playbackMode", 0));
    store (p.triggerNote, Codec::readInt (root, "triggerNote", -1));
    store (p.triggerEnabled, Codec::readFlag (root, "triggerEnabled", false));
    store (p.triggerLoopWhileHeld, Codec::readFlag (root, "triggerLoopWhileHeld", true));
    store (p.triggerPolyMode, Codec::readInt (root, "triggerPolyMode", 0));

    // Published to the audio thread with the cues (commitTriggerChanges).
    p.triggerModRoutes = readTriggerModRoutes (root);
}

// Writes one element per curve, each holding a point element for every point. The attribute names
// are those readRouteCurve looks up, so the two must change together, and documents already saved
// rely on them.
void PluginStateSettings::writeTriggerModRouteCurves (PluginStateWriter& writer, const Processor& p)
{
    const auto& routes = p.triggerModRoutes;

    for (int i = 0; i < (int) routes.size(); ++i)
    {
        const auto& curve = routes[(size_t) i].curve;

        // A skipped route still uses up its number. If routes 0 and 2 have curves and route 1 has
        // none, the elements are "triggerModRoute0Curve" and "triggerModRoute2Curve", and each
        // finds its route again on loading.
        if (curve.size() <= 1)
            continue;

        writer.startElement (routeKey (i, kRouteCurveSuffix));

        for (const auto& point : curve)
        {
            writer.startElement (kRoutePointTag);
            writer.setReal ("t", point.time);
            writer.setReal ("p", point.value);
            writer.setReal ("hix", point.handleInX);
            writer.setReal ("hiy", point.handleInY);
            writer.setReal ("hox", point.handleOutX);
            writer.setReal ("hoy", point.handleOutY);
            writer.setFlag ("hb", point.handlesBroken);
            writer.endElement();
        }

        writer.endElement();
    }
}

// Tries the three layouts from newest to oldest and reads just the first whose marker attribute is
// present; with no marker the list is empty. The order matters: a counted document with routes
// also has "triggerModRoute0En", so testing for the fixed slots first would read it as four slots.
// The processor is not touched, as the list is returned to the caller.
std::vector<TriggerModRoute> PluginStateSettings::readTriggerModRoutes (pugi::xml_node root)
{
    std::vector<TriggerModRoute> routes;

    if (Codec::hasAttribute (root, kRouteCountKey))
    {
        // A count above the limit is cut to it, and the surplus routes are not read. A negative
        // count needs no test of its own, because the loop then does not run.
        const int count = juce::jmin (kMaxTriggerModRoutes, Codec::readInt (root, kRouteCountKey, 0));
        const TriggerModRoute defaults;

        for (int i = 0; i < count; ++i)
        {
            TriggerModRoute route;
            route.source = Codec::readInt (root, routeKey (i, "Src"), defaults.source);
            route.sourceController = Codec::readInt (root, routeKey (i, "CC"), defaults.sourceController);
            // On when the attribute is missing, because the count has already said that this route
            // exists. In the fixed slots below a missing switch means off.
            route.enabled = Codec::readFlag (root, routeKey (i, "En"), true);
            readRouteTargetFields (root, i, route);
            route.binding = Codec::readInt (root, routeKey (i, "Bind"), defaults.binding);
            route.boundCue = Codec::readInt (root, routeKey (i, "BndCue"), defaults.boundCue);
            // The index is the one in the document. In this layout it is also the route's place in
            // the list, as no route is skipped.
            readRouteCurve (root, i, route);
            routes.push_back (std::move (route));
        }
    }
    else if (Codec::hasAttribute (root, routeKey (0, "En")))
    {
        // Slot 0's switch only marks the layout, and it may itself be off. With slots 1 and 3 on,
        // the result is two routes with sources 2 and 4 at places 0 and 1, and the next save
        // numbers them by those places in the counted layout.
        for (int i = 0; i < kLegacySlots; ++i)
        {
            // A slot that is off leaves no route behind, so its other attributes are dropped and
            // do not come back with a later save.
            if (! Codec::readFlag (root, routeKey (i, "En"), false))
                continue;

            TriggerModRoute route;
            route.source = i + 1;
            route.enabled = true;
            // Target fields and curve are looked up by slot number, not by place in the new list.
            // The controller of the source and the cue binding are not read for this layout and
            // keep their defaults.
            readRouteTargetFields (root, i, route);
            readRouteCurve (root, i, route);
            routes.push_back (std::move (route));
        }
    }
    else if (Codec::hasAttribute (root, "triggerModPitch"))
    {
        // Up to three routes in a fixed order, one for each switch that is on. Only pressure and
        // slide have an override attribute; pitch is given false.
        if (Codec::readFlag (root, "triggerModPitch", false))
            routes.push_back (legacySwitchRoute (kPitchCode, false));

        if (Codec::readFlag (root, "triggerModPressure", false))
            routes.push_back (legacySwitchRoute (kPressureCode, Codec::readFlag (root, "triggerModPressureOvr", false)));

        if (Codec::readFlag (root, "triggerModSlide", false))
            routes.push_back (legacySwitchRoute (kSlideCode, Codec::readFlag (root, "triggerModSlideOvr", false)));
    }

    return routes;
}

//==================================================================================================
void PluginStateSettings::readGridAndDisplay (pugi::xml_node root, Processor& p)
{
    p.gridTuningOn = Codec::readFlag (root, "gridTuningOn", false);
    // Divisions of the octave: the grid divides by it and sizes its tables from it.
    p.gridTuningEdo = Codec::readClampedInt (root, "gridTuningEdo", 12, 1, kMaxEdo);
    // Read without limits, unlike the division count above it and the two scale indices below.
    p.gridTuningRoot = Codec::readInt (root, "gridTuningRoot", 0);
    p.scaleHighlight = Codec::readFlag (root, "scaleHighlight", false);
    // Both index twelve-entry tables.
    p.scaleRoot = Codec::readClampedInt (root, "scaleRoot", 0, 0, kMaxScaleRoot);
    p.scaleMode = Codec::readClampedInt (root, "scaleMode", 0, 0, kMaxScaleMode);
    p.scaleLock = Codec::readFlag (root, "scaleLock", false);
    p.scalePredictor = Codec::readFlag (root, "scalePredictor", false);
    p.viewScrollX = Codec::readFloat (root, "viewScrollX", 0.0f);
    p.viewScrollY = Codec::readFloat (root, "viewScrollY", 55.0f);
    p.viewZoomX = Codec::readFloat (root, "viewZoomX", 2.0f);
    p.viewZoomY = Codec::readFloat (root, "viewZoomY", 5.12f);
    p.joinLen = Codec::readReal (root, "joinLen", 0.5);
    p.joinRand = Codec::readFlag (root, "joinRand", false);
    p.joinRMin = Codec::readReal (root, "joinRMin", 0.01);
    p.joinRMax = Codec::readReal (root, "joinRMax", 1.0);
    p.noteWidthFactor = Codec::readFloat (root, "noteWidthFactor", 0.35f);

    // Set at once on this thread; the settings file is written on the message thread.
    Settings::get().setAssignWidthSrc (Codec::readInt (root, "assignWidthSrc", 0));

    p.pitchPointSize = Codec::readFloat (root, "pitchPointSize", 10.0f);
    p.playheadColor = Codec::readColour (root, "playheadColor", kDefaultPlayheadColour);
    p.playheadOpacity = Codec::readFloat (root, "playheadOpacity", 1.0f);
    p.playheadThickness = Codec::readFloat (root, "playheadThickness", 2.0f);
    p.spaceBarDAW = Codec::readFlag (root, "spaceBarDAW", false);

    // Written by writeTuneSnap rather than writeGridAndDisplay, but read here together with the
    // display settings.
    p.tuneSnapOn = Codec::readFlag (root, "tuneSnapOn", false);
    p.tuneSnapIdx = Codec::readInt (root, "tuneSnapIdx", 0);
    p.tuneSnapHz = Codec::readReal (root, "tuneSnapHz", 440.0);
}

//==================================================================================================
void PluginStateSettings::readToolsAndPorts (pugi::xml_node root, Processor& p)
{
    // The roll looks its tools up by this index.
    p.uiTool = Codec::readClampedInt (root, "uiTool", 0, 0, kMaxUiTool);
    p.uiTriplet = Codec::readFlag (root, "uiTriplet", false);
    p.uiGridFixed = Codec::readInt (root, "uiGridFixed", -1);
    p.uiGridVis = Codec::readFlag (root, "uiGridVis", true);
    p.uiGridOp = Codec::readFloat (root, "uiGridOp", 0.5f);
    p.uiClean = Codec::readFlag (root, "uiClean", false);
    // The metronome values go through store, as the rule at the top asks for fields the audio
    // thread reads; the interface fields around them are assigned directly.
    store (p.metroVol, Codec::readFloat (root, "metroVol", 1.0f));
    store (p.metroSound, Codec::readInt (root, "metroSound", 0));

    // Opens devices as part of the load, so reading a document reaches beyond the processor's
    // fields at this point.
    applyMidiPorts (root, p);

    p.uiLinkPanel = Codec::readFlag (root, "uiLinkPanel", false);
    p.uiReveal = Codec::readFlag (root, "uiReveal", false);
    p.uiFollow = Codec::readInt (root, "uiFollow", 0);
    p.uiMarker = Codec::readReal (root, "uiMarker", 0.0);
    p.uiExprH = Codec::readInt (root, "uiExprH", 150);
    // Kept to the same range as gridTuningEdo, from 1 to kMaxEdo, so a document cannot bring in
    // zero divisions.
    p.uiEDO = Codec::readClampedInt (root, "uiEDO", 12, 1, kMaxEdo);
    // Limited like uiTool, from 0 to the highest tab number, whatever number the document holds.
    p.uiTab = Codec::readClampedInt (root, "uiTab", 0, 0, kMaxUiTab);
    p.uiRampD = Codec::readReal (root, "uiRampD", 7.0);
    p.uiRampT = Codec::readReal (root, "uiRampT", 0.25);
    p.uiRampExt = Codec::readFlag (root, "uiRampExt", false);
    p.uiRampEnd = Codec::readFlag (root, "uiRampEnd", false);
    p.uiStrumAmt = Codec::readReal (root, "uiStrumAmt", 0.125);
    p.uiStrumDir = Codec::readInt (root, "uiStrumDir", 0);
    p.uiStrumKeep = Codec::readFlag (root, "uiStrumKeep", true);
    p.uiNoteLen = Codec::readReal (root, "uiNoteLen", 1.0);
    p.uiKbOctave = Codec::readInt (root, "uiKbOctave", 3);
}

//==================================================================================================
void PluginStateSettings::readColourFlags (pugi::xml_node root, Processor& p)
{
    // The two fallbacks differ: a document without these attributes turns autoColor on and
    // exprPitchGlobal off.
    p.autoColor = Codec::readFlag (root, "autoColor", true);
    p.exprPitchGlobal = Codec::readFlag (root, "exprPitchGlobal", false);
}

