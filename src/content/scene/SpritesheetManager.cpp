/*
 * Loads a set of spritesheets and serves pictures from those that are ready. addSpritesheets()
 * puts new records in m_pending, and load() asks for their images. Each image that arrives starts
 * the load of its sheet's frame data, after which the sheet moves to m_completed; complete() goes
 * out when m_pending becomes empty. Lookups by name search m_completed alone, so a sheet cannot be
 * used or killed by name while it is pending.
 */
#include "SpritesheetManager.h"

#include "ImageLoader.h"
#include "SpritesheetLoaderDO.h"
#include "core/DisplayValues.h"
#include "content/JSONLoader.h"
#include "platform/io/BrambleError.h"
#include "platform/io/Log.h"
#include "platform/io/SingletonGuard.h"

#include <cmath>

namespace scene {

SpritesheetManager::SpritesheetManager() = default;

SpritesheetManager::~SpritesheetManager() = default;

void SpritesheetManager::init(const std::vector<pugi::xml_node> &spritesheets)
{
    SpritesheetManager *self = create();
    // kill() releases pixels and frame data at once, while the records themselves wait for the
    // event loop to delete them.
    for (SpritesheetLoaderDO *sheet : std::as_const(self->m_completed))
        sheet->kill();
    // Records go later: init may run inside a loader's own completion.
    for (SpritesheetLoaderDO *sheet : std::as_const(self->m_completed))
        sheet->deleteLater();
    for (SpritesheetLoaderDO *sheet : std::as_const(self->m_pending)) {
        sheet->disconnect(self);
        sheet->kill();
        sheet->deleteLater();
    }
    // Both lists are emptied before the new elements are added, so the next complete() depends on
    // the new sheets alone.
    self->m_completed.clear();
    self->m_pending.clear();
    if (!spritesheets.empty())
        addSpritesheets(spritesheets);
}

// A long side of 1024 still takes "/x2/", 1025 takes "/x4/". Records copy the path and scale when
// they are created, so a later change of class does not reach sheets already added.
void SpritesheetManager::chooseSizeClass()
{
    // Quarter-size sheets up to 480 pixels on the long side, half-size up to 1024.
    const int longSide = int(std::max(DisplayValues::stageWidth, DisplayValues::stageHeight));
    if (longSide <= 480) {
        m_folder = QStringLiteral("/x1/");
        m_jsonScale = 0.25;
    } else if (longSide <= 1024) {
        m_folder = QStringLiteral("/x2/");
        m_jsonScale = 0.5;
    } else {
        m_folder = QStringLiteral("/x4/");
        m_jsonScale = 1;
    }
}

void SpritesheetManager::addSpritesheets(const std::vector<pugi::xml_node> &spritesheets)
{
    // The empty default list keeps init() from calling back into this method.
    if (!existing())
        init();
    SpritesheetManager *self = existing();
    self->chooseSizeClass();
    auto place = [self](QString loc) { return loc.replace(loc.indexOf(QLatin1String("/*/")), 3, self->m_folder); };
    for (const pugi::xml_node &element : spritesheets) {
        const QString img = QString::fromUtf8(element.child("img").attribute("loc").value());
        const QString json = QString::fromUtf8(element.child("json").attribute("loc").value());
        auto *sheet = new SpritesheetLoaderDO(QString::fromUtf8(element.attribute("name").value()),
                                              img.contains(QLatin1String("/*/")) ? place(img) : img,
                                              json.contains(QLatin1String("/*/")) ? place(json) : json,
                                              self->m_jsonScale, self);
        self->m_pending.push_back(sheet);
    }
}

void SpritesheetManager::load()
{
    if (!existing())
        init();
    SpritesheetManager *self = existing();
    if (self->m_pending.isEmpty()) {
        emit self->complete();
        return;
    }
    // An image loader completes after its load() has returned, so m_pending does not change during
    // this loop.
    for (SpritesheetLoaderDO *sheet : std::as_const(self->m_pending)) {
        // Dropping earlier connections keeps a repeated load() from running onImage() twice for
        // one arrival.
        disconnect(sheet->imgLoader(), nullptr, self, nullptr);
        connect(sheet->imgLoader(), &ImageLoader::complete, self, [self, sheet] { self->onImage(sheet); });
        connect(sheet->imgLoader(), &ImageLoader::ioError, self, &SpritesheetManager::onError);
        sheet->imgLoader()->load(sheet->imgUrlRequest());
    }
}

void SpritesheetManager::onImage(SpritesheetLoaderDO *sheet)
{
    // A sheet that has left m_pending is ignored. onJson() makes the same check, so a sheet does
    // not enter m_completed twice.
    if (!m_pending.contains(sheet))
        return;
    // Each sheet's frame data is asked for only once its image is in.
    disconnect(sheet->jsonLoader(), nullptr, this, nullptr);
    connect(sheet->jsonLoader(), &JSONLoader::complete, this, [this, sheet] { onJson(sheet); });
    connect(sheet->jsonLoader(), &JSONLoader::ioError, this, &SpritesheetManager::onError);
    sheet->jsonLoader()->load(sheet->jsonUrlRequest());
}

void SpritesheetManager::onJson(SpritesheetLoaderDO *sheet)
{
    if (!m_pending.contains(sheet))
        return;
    disconnect(sheet->imgLoader(), nullptr, this, nullptr);
    disconnect(sheet->jsonLoader(), nullptr, this, nullptr);
    m_pending.removeOne(sheet);
    // The sheet is listed before the signal goes out, so a handler of complete() can cut pictures
    // from it straight away.
    m_completed.push_back(sheet);
    if (m_pending.isEmpty())
        emit complete();
}

// The sheet stays in m_pending after an error, so complete() is held back and a later load() asks
// for its image again.
void SpritesheetManager::onError(const QString &reason)
{
    Log::line(QStringLiteral("[ SpritesheetManager ] Load error: ") + reason);
}

// Searches from the newest, so of two completed sheets with one name the later wins. Killed sheets
// are still found; asking one for a picture then throws from the record itself.
SpritesheetLoaderDO *SpritesheetManager::completedNamed(const QString &name) const
{
    for (auto it = m_completed.crbegin(); it != m_completed.crend(); ++it) {
        if ((*it)->name() == name)
            return *it;
    }
    throw BrambleError(QStringLiteral("A spritesheet object with the name '%1' does not exist").arg(name));
}

std::shared_ptr<SpritesheetObjectDO> SpritesheetManager::getObjectByName(const QString &spritesheetName,
                                                                         const QString &name, bool powTwo,
                                                                         bool transparent, bool cache)
{
    if (!existing())
        throw BrambleError(QStringLiteral("A spritesheet object with the name '%1' does not exist").arg(spritesheetName));
    return existing()->completedNamed(spritesheetName)->getObjectByName(name, powTwo, transparent, cache);
}

// The record stays in m_completed, so killing the same name twice does nothing more, while an
// unknown name throws.
void SpritesheetManager::killSpritesheet(const QString &spritesheetName)
{
    if (!existing())
        throw BrambleError(QStringLiteral("A spritesheet object with the name '%1' does not exist").arg(spritesheetName));
    existing()->completedNamed(spritesheetName)->kill();
}

// Returns the number of completed records, including those killed earlier; pending sheets are left
// alone.
int SpritesheetManager::killAll()
{
    if (!existing())
        return 0;
    for (SpritesheetLoaderDO *sheet : std::as_const(existing()->m_completed))
        sheet->kill();
    return int(existing()->m_completed.size());
}

} // namespace scene
