// Opens a plain window of the BRAMBLE_SCREEN size and quits as soon as it has painted once.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class FirstPaintWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaintWindow window;
    const QStringList size = qEnvironmentVariable("BRAMBLE_SCREEN", "1024x768").split('x');
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.show();
    return app.exec();
}
