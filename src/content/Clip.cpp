/*
 * Builds a tree of display items from a symbol definition and plays it by showing and hiding them.
 * The constructor creates the parts of all frames at once, recursing into child symbols, and
 * showFrame then switches visibility as m_frame changes. While the clip is on the stage, Ticker
 * drives tick, which advances through gotoAndPlay so that stop marks in the art are honoured.
 * Frames count from 1, but the label and stop tables are indexed from 0, hence the "m_frame - 1"
 * lookups.
 */
#include "Clip.h"

#include "ShapeItem.h"
#include "SymbolDefinition.h"
#include "SymbolRegistry.h"
#include "TextField.h"
#include "platform/io/BrambleError.h"
#include "platform/io/Ticker.h"

#include <cmath>

namespace {

// Symbols that contain themselves would never end; the art is never this deep.
constexpr int MAX_DEPTH = 32;
// Counts the Clip constructors currently running inside one another; it is back at 0 when the
// outermost one ends.
int g_depth = 0;

// Raises the depth for the life of a scope, and lowers it again when an exception leaves that
// scope.
struct DepthGuard
{
    explicit DepthGuard(const QString &name)
    {
        if (++g_depth > MAX_DEPTH) {
            // A constructor that throws gets no destructor call, so the count must be taken back
            // by hand. Depth 32 still passes; 33 throws.
            --g_depth;
            throw BrambleError(QStringLiteral("The symbol '%1' contains itself").arg(name));
        }
    }
    ~DepthGuard() { --g_depth; }
};

// Instance placements are moves, turns and scales (assetc refuses skews): split the matrix into
// the node's scale (applied first), rotation and position.
void place(DisplayObject *node, const QTransform &m)
{
    // sx is a length and so never negative; a mirrored placement shows up as a negative sy through
    // the determinant. For m11 = 0, m12 = 2, m21 = -3, m22 = 0, sx is 2, the determinant 6, sy 3
    // and the rotation 90 degrees.
    const double sx = std::hypot(m.m11(), m.m12());
    const double sy = sx == 0 ? 0 : m.determinant() / sx;
    node->setPos(m.dx(), m.dy());
    node->setRotation(std::atan2(m.m12(), m.m11()) * 180 / M_PI);
    node->setScaleX(sx);
    node->setScaleY(sy);
}

} // namespace

Clip::Clip(std::shared_ptr<const SymbolDefinition> symbol, QGraphicsItem *parent)
    : DisplayObject(parent), m_symbol(std::move(symbol))
{
    // Stays alive to the end of the constructor, so the child clips made in build() are counted as
    // nested.
    DepthGuard guard(m_symbol->name());
    if (m_symbol->def().button) {
        setButtonMode(true);
        setMouseChildren(false);
    }
    build();
    // m_frame is still 0 here, so this call is not skipped as a repeat and hides the parts that do
    // not belong to frame 1. It needs the parts from build().
    showFrame(1);
    // A table with no entry for frame 1 gives false, and the clip plays.
    m_playing = !m_symbol->def().stops.value(0);
}

Clip::~Clip() = default;

void Clip::build()
{
    const SymbolDef &def = m_symbol->def();
    // The items are created with this clip as parent, which owns them; m_parts just refers to
    // them.
    m_parts.reserve(size_t(def.parts.size()));
    for (const PartDef &part : def.parts) {
        QGraphicsItem *item = nullptr;
        switch (part.kind) {
        case PartDef::Shape:
            item = new ShapeItem(m_symbol, part.shape, this);
            break;
        case PartDef::Text: {
            auto *field = new TextField(part.text, this);
            field->setObjectName(part.name);
            // Qt applies the left factor first: the box offset, then the placement. A box at (10,
            // 5) under a scale of 2 puts the field's origin at (20, 10).
            field->setTransform(QTransform::fromTranslate(part.text.box.x(), part.text.box.y()) * part.transform);
            item = field;
            break;
        }
        case PartDef::Instance: {
            std::shared_ptr<const SymbolDefinition> child = SymbolRegistry::instance().find(part.symbol);
            if (!child)
                throw BrambleError(QStringLiteral("A symbol with the name '%1' does not exist").arg(part.symbol));
            // Recursion happens here: the child's constructor builds its own parts, and DepthGuard
            // ends a symbol that contains itself.
            auto *clip = new Clip(std::move(child), this);
            clip->setName(part.name);
            place(clip, part.transform);
            item = clip;
            break;
        }
        }
        if (part.opacity != 1)
            item->setOpacity(part.opacity);
        // Every part adds one item, keeping m_parts in step with def.parts; showFrame pairs the
        // two by index.
        m_parts.push_back(item);
    }
}

QString Clip::symbolName() const
{
    return m_symbol->name();
}

bool Clip::isButton() const
{
    return m_symbol->def().button;
}

int Clip::totalFrames() const
{
    return m_symbol->def().frameCount;
}

QString Clip::currentLabel() const
{
    return m_symbol->def().labels.value(m_frame - 1);
}

void Clip::showFrame(int frame)
{
    // Out-of-range frames go to the nearest end: in a clip of 10 frames, 0 becomes 1 and 99
    // becomes 10.
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == m_frame)
        return;
    m_frame = frame;
    const QVector<PartDef> &parts = m_symbol->def().parts;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const PartDef &part = parts[qsizetype(i)];
        // Both ends are included: a part spanning 3 to 5 shows on frames 3, 4 and 5.
        const bool on = part.firstFrame <= frame && frame <= part.lastFrame;
        if (m_parts[i]->isVisible() != on)
            m_parts[i]->setVisible(on);
    }
}

int Clip::frameOf(const QString &label) const
{
    const int frame = m_symbol->frameOfLabel(label);
    // Frames start at 1, which leaves 0 free to mean an unknown label.
    if (frame == 0)
        throw BrambleError(QStringLiteral("A frame with the label '%1' does not exist in %2").arg(label, symbolName()));
    return frame;
}

void Clip::play()
{
    // The frame changes on the next tick, not here. The stop mark of the current frame is not
    // consulted, so a clip halted by the art moves on.
    m_playing = true;
}

void Clip::stop()
{
    m_playing = false;
}

void Clip::gotoAndStop(int frame)
{
    showFrame(frame);
    m_playing = false;
}

void Clip::gotoAndStop(const QString &label)
{
    gotoAndStop(frameOf(label));
}

void Clip::gotoAndPlay(int frame)
{
    // Must come first: the stop lookup below reads m_frame after clamping.
    showFrame(frame);
    // A frame marked stop in the art stops the clip on arrival, however it got there.
    m_playing = !m_symbol->def().stops.value(m_frame - 1);
}

void Clip::gotoAndPlay(const QString &label)
{
    gotoAndPlay(frameOf(label));
}

void Clip::nextFrame()
{
    // On the last frame the picture stays as it is, but the clip still stops.
    gotoAndStop(std::min(m_frame + 1, totalFrames()));
}

void Clip::prevFrame()
{
    gotoAndStop(std::max(m_frame - 1, 1));
}

void Clip::tick()
{
    // The remainder wraps the count: of 10 frames, 3 leads to 4 and 10 leads back to 1. A stopped
    // clip skips this but still emits enterFrame.
    if (m_playing && totalFrames() > 1)
        gotoAndPlay(m_frame % totalFrames() + 1);
    emit enterFrame();
}

void Clip::onAddedToStage()
{
    // The check keeps a single connection, so one Ticker frame never advances the clip twice.
    if (!m_tick)
        m_tick = connect(&Ticker::instance(), &Ticker::frame, this, &Clip::tick);
}

void Clip::onRemovedFromStage()
{
    disconnect(m_tick);
    // An empty handle lets onAddedToStage connect again when the clip returns to the stage.
    m_tick = {};
}

Clip *Clip::childClip(const QString &name) const
{
    // The cast gives null both for a missing child and for one of another kind, so both end in the
    // same error. Buttons are clips too and are accepted.
    if (auto *clip = qobject_cast<Clip *>(childByName(name)))
        return clip;
    throw BrambleError(QStringLiteral("A clip with the name '%1' does not exist in %2").arg(name, symbolName()));
}

Clip *Clip::button(const QString &name) const
{
    // A plain clip of the right name is refused as well, since its symbol is not a button.
    if (auto *clip = qobject_cast<Clip *>(childByName(name)); clip && clip->isButton())
        return clip;
    throw BrambleError(QStringLiteral("A button with the name '%1' does not exist in %2").arg(name, symbolName()));
}

TextField *Clip::textField(const QString &name) const
{
    if (auto *field = qobject_cast<TextField *>(childByName(name)))
        return field;
    throw BrambleError(QStringLiteral("A text field with the name '%1' does not exist in %2").arg(name, symbolName()));
}
