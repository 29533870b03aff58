/*
 * Fetches the clip, scales it and adds it to the parent before the FilterButton takes it over; no
 * pointer to that is kept.
 */
#include "ShadowedButton.h"

#include "ButtonShadow.h"
#include "FilterButton.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"

Clip *addShadowedButton(DisplayObject *parent, const QString &symbol, double scale)
{
    Clip *clip = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    clip->setScale(scale);
    parent->addChild(clip);
    new FilterButton(clip, {ButtonShadow::filter()});
    return clip;
}
