#pragma once

#include "SpritesheetObjectDO.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <memory>

class JSONLoader;

namespace scene {

class ImageLoader;

// The record of one scene spritesheet: its name, the paths and loaders of its image and frame
// data (both owned by the record), the JSON scale of the size class, and the cache of pictures
// already cut, by name.
class SpritesheetLoaderDO : public QObject
{
    Q_OBJECT
public:
    SpritesheetLoaderDO(QString name, QString imgPath, QString jsonPath, double jsonScale, QObject *parent = nullptr);
    ~SpritesheetLoaderDO() override;

    const QString &name() const { return m_name; }
    const QString &imgUrlRequest() const { return m_imgPath; }
    const QString &jsonUrlRequest() const { return m_jsonPath; }
    ImageLoader *imgLoader() const { return m_imgLoader; }
    JSONLoader *jsonLoader() const { return m_jsonLoader; }
    double jsonScale() const { return m_jsonScale; }
    bool isFreed() const { return m_freed; }
    int cachedCount() const { return int(m_cache.size()); }

    // A picture of the named frame, bottom-centred in a power-of-two canvas when powTwo; "random"
    // picks any frame. Throws BrambleError for a name the sheet does not have.
    std::shared_ptr<SpritesheetObjectDO> getObjectByName(const QString &name, bool powTwo, bool transparent, bool cache);

    // Frees the cached pictures and the sheet image and drops loaders, paths and frame data.
    void kill();

private:
    void prepare();
    std::shared_ptr<SpritesheetObjectDO> make(const QString &name, bool powTwo, bool transparent, bool cache);

    QString m_name;
    QString m_imgPath;
    QString m_jsonPath;
    double m_jsonScale;
    ImageLoader *m_imgLoader;
    JSONLoader *m_jsonLoader;
    bool m_prepared = false;
    bool m_freed = false;
    QImage m_image;
    QJsonObject m_frames;
    QStringList m_frameNames;
    QHash<QString, std::shared_ptr<SpritesheetObjectDO>> m_cache;
};

} // namespace scene
