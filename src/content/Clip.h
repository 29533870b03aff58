#pragma once

#include "platform/display/DisplayObject.h"

#include <QMetaObject>
#include <memory>
#include <vector>

class SymbolDefinition;
class TextField;

// An instance of a library symbol (AssetLibraryManager::getMC). Frames are numbered from 1 and
// may carry labels. A new clip shows frame 1 and, while it is on the stage, moves on one frame
// per frame tick, wrapping after the last, until the art stops it (a frame marked stop) or
// code does (stop, gotoAndStop). Named child clips, buttons and text fields are reached by
// name; vector art stays vector at any scale.
class Clip : public DisplayObject
{
    Q_OBJECT
    // Read by name where the class is not known (the automation channel's display tree).
    Q_PROPERTY(int currentFrame READ currentFrame)
    Q_PROPERTY(int totalFrames READ totalFrames)
public:
    explicit Clip(std::shared_ptr<const SymbolDefinition> symbol, QGraphicsItem *parent = nullptr);
    ~Clip() override;

    QString symbolName() const;
    bool isButton() const;

    int currentFrame() const { return m_frame; }
    int totalFrames() const;
    QString currentLabel() const; // the label of the current frame, or empty
    bool isPlaying() const { return m_playing; }

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(const QString &label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const QString &label);
    void nextFrame(); // one frame on and stop
    void prevFrame(); // one frame back and stop

    // Named children; they throw BrambleError naming the child when there is none of that
    // name and kind. A button is a child clip whose symbol is a button.
    Clip *childClip(const QString &name) const;
    Clip *button(const QString &name) const;
    TextField *textField(const QString &name) const;

signals:
    // Every frame tick while on the stage, after the clip has moved on.
    void enterFrame();

protected:
    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void build();
    void showFrame(int frame);
    void tick();
    int frameOf(const QString &label) const;

    std::shared_ptr<const SymbolDefinition> m_symbol;
    std::vector<QGraphicsItem *> m_parts; // one per part of the symbol, in its order
    int m_frame = 0;
    bool m_playing = true;
    QMetaObject::Connection m_tick;
};
