#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Bitmap;

// Base of an animated switch between still images of the old and the new screen. A concrete
// type animates both images in start() and calls stop() once when it is done.
class TransitionType : public QObject
{
    Q_OBJECT
public:
    TransitionType(Bitmap *from, Bitmap *to);
    ~TransitionType() override;

    virtual void start() {}
    void stop();

    Bitmap *from() const;
    Bitmap *to() const;

signals:
    void complete();

protected:
    QPointer<Bitmap> _from;
    QPointer<Bitmap> _to;
};

using TransitionFactory = std::function<TransitionType *(Bitmap *from, Bitmap *to)>;

template <typename T> TransitionFactory transitionOf()
{
    return [](Bitmap *from, Bitmap *to) -> TransitionType * { return new T(from, to); };
}
