#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class GpuViewport;

// The GPU context slot the race draws into. Made hidden at start-up; the race shows it.
class Stage3DProxy : public QObject
{
    Q_OBJECT
public:
    explicit Stage3DProxy(QObject *parent = nullptr);

    int antiAlias = 0;
    QColor color() const { return m_color; }
    void setColor(QColor color) { m_color = color; }
    bool visible() const { return m_visible; }
    void setVisible(bool on);

    bool hasContext() const { return m_hasContext; }
    GpuViewport *viewport() const;

    void attach(GpuViewport *viewport);
    void fail();

signals:
    void contextCreated();
    // No GPU context can be had on this device.
    void contextFailed();
    void visibilityChanged(bool visible);

private:
    QPointer<GpuViewport> m_viewport;
    QColor m_color = QColor(0x79F4F6);
    bool m_visible = false;
    bool m_hasContext = false;
};
