// The tool cursors and pictures, built once by the constructor; only the pencil cursor follows the
// theme's note colour, redrawn by the tick when that colour changes. A picture or icon that does not
// decode leaves its member empty (the framework's default cursor stands in) and the roll goes on.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/frame/RollToolCursors.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
using Tool = RollToolState::Tool;
} // namespace

void PianoRollEditor::buildToolPictures (const ToolArtwork& art)
{
    using namespace RollToolCursors;
    auto& c = cursors;
    auto& pictures = c.cursorPictures;
    const auto setCursor = [&] (RollCursorState::CursorKind kind, juce::MouseCursor& cursor,
                                RollCursorState::Picture picture)
    {
        pictures[(size_t) kind] = std::move (picture);
        cursor = toMouseCursor (pictures[(size_t) kind]);
    };

    // 1. The tool pictures of the first four tools and the first two button pictures.
    c.toolPictures[Tool::pencilTool] = decodePicture (art.pencil);
    c.toolPictures[Tool::pointTool] = decodePicture (art.point);
    c.toolPictures[Tool::selectTool] = decodePicture (art.select);
    c.toolPictures[Tool::cutTool] = decodePicture (art.cut);
    c.buttonOffPictures[0] = decodePicture (art.buttonOff[0]);
    c.buttonOnPictures[0] = decodePicture (art.buttonOn[0]);

    // 2. The palette icons.
    const ToolArtwork::Blob* icons[] = { &art.iconPencil, &art.iconPoint, &art.iconSelect, &art.iconCut,
                                         &art.iconBrush, &art.iconStamp, &art.iconPerform };

    for (size_t i = 0; i < c.toolIcons.size(); ++i)
        c.toolIcons[i] = parseIcon (*icons[i]);

    // 3. The other button pictures and the record pair.
    for (size_t i = 1; i < c.buttonOffPictures.size(); ++i)
    {
        c.buttonOffPictures[i] = decodePicture (art.buttonOff[i]);
        c.buttonOnPictures[i] = decodePicture (art.buttonOn[i]);
    }

    c.recordPictures[0] = decodePicture (art.recordOff);
    c.recordPictures[1] = decodePicture (art.recordOn);

    // 4. The Camera picture is drawn, its lens in the theme's accent.
    c.toolPictures[Tool::cameraTool] = drawCameraPicture (ThemeStore::get().getAccent());

    // 5. Dots, the small arrow and the chevron.
    c.greenDotPictures[0] = decodePicture (art.greenDot);
    c.greenDotPictures[1] = decodePicture (art.greenDotGlow);
    c.smallArrowPicture = decodePicture (art.smallArrow);
    c.chevronPicture = decodePicture (art.chevron);

    // 6, 7. The pencil, then the zoom drag's two path cursors (kept as pictures too, for makeSvgPathCursor's
    // tests and the hint line).
    rebuildPencilCursor();
    setCursor (RollCursorState::resizeColumns, c.resizeColumnsCursor, makePathCursor (kResizeColumnsPath));
    setCursor (RollCursorState::resizeRows, c.resizeRowsCursor, makePathCursor (kResizeRowsPath));

    // 8. Cursors scaled from pictures.
    setCursor (RollCursorState::point, c.pointCursor, makePictureCursor (art.point, 4, 4));
    setCursor (RollCursorState::select, c.selectCursor, makePictureCursor (art.select, 3, 0));
    setCursor (RollCursorState::cut, c.cutCursor, makePictureCursor (art.cut, 2, 4));
    setCursor (RollCursorState::blocked, c.blockedCursor, makePictureCursor (art.blocked, 9, 2));

    // 9. The hand's hotspot follows its source picture's size.
    {
        const auto hand = decodePicture (art.hand);
        setCursor (RollCursorState::hand, c.handCursor,
                   { scaleToCursor (hand), handHotspot (hand.getWidth(), hand.getHeight()) });
    }

    // 10.
    setCursor (RollCursorState::move, c.moveCursor, drawMoveCursor());

    // 11. The brush cursor is the large brush; the Brush tool has its own picture.
    c.largeBrushPicture = decodePicture (art.largeBrush);
    c.toolPictures[Tool::brushTool] = decodePicture (art.brush);
    setCursor (RollCursorState::brush, c.brushCursor, { scaleToCursor (c.largeBrushPicture), { 10, 8 } });

    // 12.
    setCursor (RollCursorState::resize, c.resizeCursor, makePictureCursor (art.resize, 12, 12));

    // 13.
    c.toolPictures[Tool::stampTool] = decodePicture (art.stamp);
    setCursor (RollCursorState::list, c.listCursor, makePictureCursor (art.list, 3, 0));

    // 14.
    setCursor (RollCursorState::brushAlt, c.brushCursorAlt, pictures[RollCursorState::brush]);
    setMouseCursor (c.pencilCursor);
}

void PianoRollEditor::rebuildPencilCursor()
{
    const auto colour = ThemeStore::get().getNoteColour();
    auto& picture = cursors.cursorPictures[RollCursorState::pencil];
    const bool showingPencil = getMouseCursor() == cursors.pencilCursor;
    picture = RollToolCursors::drawPencilCursor (colour);
    cursors.pencilCursor = RollToolCursors::toMouseCursor (picture);
    cursors.cursorColour = colour.getARGB();

    // The pencil in hand takes the new colour at once, not at the next move.
    if (showingPencil)
        setMouseCursor (cursors.pencilCursor);
}

juce::MouseCursor PianoRollEditor::makeSvgPathCursor (const juce::String& svgPath)
{
    return RollToolCursors::toMouseCursor (RollToolCursors::makePathCursor (svgPath));
}
