#include "core/Save.h"
#include "platform/Stage.h"
#include "platform/StageView.h"
#include "platform/Ticker.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bramble"));
    QCoreApplication::setOrganizationName(QStringLiteral("bramble"));

    Stage stage;
    StageView view(&stage);
    Ticker::instance().startRealTime();
    Save::init();
    view.showOnDevice();
    return app.exec();
}
