#pragma once

#include "core/State.h"

#include <QList>
#include <QPointer>

class Bitmap;
class Clip;
class ConfirmMessage;
class InternetConfirm;
class RectSpirte;
class ScrollController;
class ShowHolder;
struct HttpReply;

// The list of the show's online videos from the server's feed: one show with its tiles in a
// scrolling column, under a fixed header that stands for the show the list has reached.
class VideoSelectionScreen : public State
{
    Q_OBJECT
public:
    VideoSelectionScreen();
    ~VideoSelectionScreen() override;
    void onReady() override;
    void purge() override;

    // What tests and the tour look at.
    const QList<ShowHolder *> &shows() const { return m_shows; }
    Clip *header() const;
    DisplayObject *content() const;
    ScrollController *scroller() const { return m_scroller; }
    int currentShow() const { return m_current; }

private:
    void feedArrived(const HttpReply &reply);
    void showList(const QList<struct VideoInfo> &videos);
    void layoutList();
    void updateHeader();
    void headerPressed();
    void copyToHeader(const ShowHolder *show);
    void addHomeButton();
    void removeLoader();
    void showNoConnection();
    void showFeedError();

    QPointer<Clip> m_title;
    QPointer<Clip> m_loader;
    QPointer<Clip> m_home;
    QPointer<Clip> m_header;
    QPointer<DisplayObject> m_content;
    QPointer<RectSpirte> m_area;
    QPointer<Bitmap> m_dog;
    QPointer<InternetConfirm> m_internet;
    QPointer<ConfirmMessage> m_feedError;
    ScrollController *m_scroller = nullptr;
    QList<ShowHolder *> m_shows;
    int m_current = -1;
    int m_request = 0;
};
