#pragma once

#include "core/State.h"

#include <QList>

class Bitmap;
class Clip;

// The hub of the app: six feature buttons that grow into place, the presenter dog that
// bounces up from the bottom edge and speaks when touched, the small logo and the settings
// button.
class MenuScreen : public State
{
    Q_OBJECT
public:
    // What a feature needs of the device (or of a grown-up's settings) to be live.
    enum class Needs { Nothing, WebView, Camera, GpuContext, Sending };
    // One feature button: its clip, label field, button (also the text's key in the language
    // document), the screen it opens and what it needs.
    struct Feature
    {
        const char *clip;
        const char *label;
        const char *button;
        const char *screen;
        Needs needs;
    };
    static const QList<Feature> &features();

    MenuScreen();
    void onReady() override;

    // Whether the feature's button is live on this device and with these settings.
    static bool isLive(const Feature &feature);

private:
    void buildPresenter();
    void buildFeatures();
    void buildSettingsButton();
    // Inert at half opacity: the device (or a grown-up's setting) lacks what the feature needs;
    // why goes to the diagnostic line.
    void dim(Clip *button, const QString &why = QStringLiteral("this device lacks what it needs"));
    // The race's button while the GPU context is still being made.
    void waitForGpuContext(Clip *button, const QString &screen);

    Clip *m_art = nullptr;
    DisplayObject *m_presenter = nullptr;
    Bitmap *m_presenterPicture = nullptr;
};
