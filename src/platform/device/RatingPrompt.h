#pragma once

#include <QObject>
#include <QString>

// The device's app-store rating dialog. Phone and tablet builds provide one; this desktop build
// offers none, so instance() is null and callers take their "no prompt" path (unless
// BRAMBLE_RATING_PROMPT=1 asks for the stand-in of tests and demos).
class RatingPrompt : public QObject
{
    Q_OBJECT
public:
    // The device's prompt, or null when the device has none.
    static RatingPrompt *instance();

    virtual void show(const QString &title, const QString &message, const QString &rateNow,
                      const QString &later, const QString &never) = 0;

signals:
    void ratingChosen();
    void laterChosen();
    void neverChosen();
    void networkUnavailable();
    void promptShown();

protected:
    using QObject::QObject;
};
