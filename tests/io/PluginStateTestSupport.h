#pragma once

#include "io/PluginStateCodec.h"
#include "io/PluginStateWriter.h"
#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <memory>

class NorvalentoAudioProcessor;

namespace nvtest
{
/** A state block around any text: "VC2!", the text's length (or the given one), the text and
    the zero byte, with no parsing on the way, so broken documents can be built too. */
inline juce::MemoryBlock wrapStateText (const juce::String& text, int declaredLength = -1)
{
    const auto utf8 = text.toRawUTF8();
    const auto numBytes = (juce::uint32) std::strlen (utf8);
    const auto length = declaredLength >= 0 ? (juce::uint32) declaredLength : numBytes;

    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) length);
    out.write (utf8, numBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A state block of a document given as its root element's text. */
inline juce::MemoryBlock stateFromXml (const juce::String& rootText)
{
    return wrapStateText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + rootText);
}

/** The XML text inside a state block (without the zero byte). */
inline juce::String stateText (const juce::MemoryBlock& state)
{
    return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
}

/** The text a writer made of the elements it wrote, without the container and the declaration. */
inline juce::String writtenText (const std::function<void (PluginStateWriter&)>& write)
{
    juce::MemoryBlock block;
    PluginStateWriter writer (block);
    write (writer);
    writer.finish();
    return stateText (block).fromFirstOccurrenceOf ("?> ", false, false);
}

/** Elements given as text, parsed as a state load parses them (the first is document_element()). */
inline std::unique_ptr<pugi::xml_document> parseElements (const juce::String& text)
{
    auto document = std::make_unique<pugi::xml_document>();
    const auto utf8 = text.toRawUTF8();
    document->load_buffer (utf8, std::strlen (utf8), PluginStateCodec::kParseOptions, pugi::encoding_utf8);
    return document;
}

/** A note that uses every part of the note record the document carries. */
inline Note makeFullyFeaturedNote()
{
    Note n;
    n.noteNumber = 62;
    n.microPitch = -0.25;
    n.startBeat = 3.5;
    n.lengthBeats = 2.75;
    n.velocity = 97;
    n.releaseVelocity = 31;
    n.linkGroup = 5;
    n.hasCustomColours = true;
    n.colourA = 0xFF112233;
    n.colourB = 0x80445566;
    n.designDefault = true;
    n.ghosted = true;
    n.pressureEdited = n.slideEdited = n.panEdited = true;
    n.lineWidth = 2.5f;
    n.opacity = 0.6f;
    n.hasPointColour = true;
    n.pointColour = 0xFFABCDEF;
    n.exprColourMode = 4;
    n.exprGradient = -1;
    n.exprCcLane = 3;
    n.gradientStops = { { 0.0f, 0xFF000000 }, { 0.37f, 0xFF00FF00 }, { 1.0f, 0xFFFFFFFF } };

    CurvePoint bent (0.25, 1.5);
    bent.handleInX = -0.05;
    bent.handleInY = 0.2;
    bent.handleOutX = 0.1;
    bent.handleOutY = -1.0e-6;
    bent.handlesBroken = true;
    CurvePoint origin (1.0, 1.5);
    origin.isOrigin = true;
    n.pitchPoints = { CurvePoint (0.0, 0.0), bent, origin };

    n.pressurePoints = { CurvePoint (0.0, 0.2), bent, CurvePoint (1.0, 0.9) };
    n.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (0.3, 0.1), CurvePoint (1.0, 0.7) };
    n.panPoints = { CurvePoint (0.0, 0.5), bent };

    CurveLfo lfo;
    lfo.startT = 0.1;
    lfo.endT = 0.8;
    lfo.startValue = 0.5;
    lfo.endValue = -0.5;
    lfo.startAnchor = 0;
    lfo.endAnchor = 1;
    lfo.cycles = 3.25;
    lfo.depth = 0.75;
    lfo.tied = false;
    lfo.perpendicular = true;
    lfo.shapePoints = { CurvePoint (0.0, 0.0), bent, CurvePoint (1.0, 0.0) };
    lfo.depthPoints = { CurvePoint (0.0, 1.0), bent };
    lfo.speedPoints = { CurvePoint (0.0, 0.5), bent };
    lfo.generatedPoints = { CurvePoint (0.1, 0.5), bent, CurvePoint (0.8, -0.5) };
    n.pitchLfos = { lfo };

    ExprLfo expr;
    expr.type = ExprLfo::kSlide;
    expr.startT = 0.2;
    expr.endT = 0.9;
    expr.startValue = 0.3;
    expr.endValue = 0.6;
    expr.startAnchor = 0;
    expr.endAnchor = 2;
    expr.cycles = 1.5;
    expr.depth = 0.4;
    expr.tied = false;
    expr.perpendicular = true;
    expr.shapePoints = { CurvePoint (0.0, 0.0), bent };
    expr.depthPoints = { bent };
    expr.speedPoints = { bent };
    expr.generatedPoints = { CurvePoint (0.2, 0.3), bent };
    n.exprLfos = { expr };

    n.hasChop = true;
    n.chop.mode = 2;
    n.chop.sliceCount = 6;
    n.chop.gap = 0.15;
    n.chop.followCurve = false;
    n.chop.rangeStart = 0.125;
    n.chop.rangeEnd = 0.875;
    n.chop.rangeStartAnchor = 0;
    n.chop.rangeEndAnchor = 2;
    n.chop.rhythmLength = 3.0;
    n.chop.rhythmRate = 2.0;
    n.chop.shapePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    CurvePoint velocity (0.5, 0.8);
    velocity.handleOutX = 0.1;
    n.chop.velocityPoints = { CurvePoint (0.0, 1.0), velocity };
    n.chop.gapPoints = { CurvePoint (0.0, 0.5), velocity };
    n.chop.slicePositions = { 0.0, 0.25, 0.6 };
    n.chop.rhythmRanges = { { 0.0, 0.2 }, { 0.5, 0.75 } };
    return n;
}
} // namespace nvtest
