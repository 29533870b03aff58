#pragma once

#include "MessageDialog.h"

// The no-connection dialog of the online screens, on the "GenericMessage" clip with the
// current language's internet_confirm text and both buttons. It builds itself when added.
//
// How a screen uses it:
//   m_internet = new InternetConfirm;
//   m_internet->signal.add([](const QString &result) {
//       result == InternetConfirm::BUTTON_TWO ? retry the screen : go to the menu; }, this);
//   addChild(m_internet);
// It stays on screen after a press (the owner switches screens on either result) and leaves
// its signal's listeners to the owner: drop them in the screen's purge.
class InternetConfirm : public MessageDialog
{
    Q_OBJECT
public:
    explicit InternetConfirm(QGraphicsItem *parent = nullptr);

    void onReady() override;
    void purge() override;
};
