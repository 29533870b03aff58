#pragma once

#include "BasicButton.h"
#include "DropShadowFilter.h"

#include <QList>

class QGraphicsDropShadowEffect;

// A button whose skin shows one list of filters at rest and another while the pointer is over
// it or pressing it (the app's buttons: the shared shadow at rest, nothing while touched).
// The skin reacts as one piece (its children take no pointer input) and the presses and
// releases it takes go no further up the display tree.
class FilterButton : public BasicButton
{
    Q_OBJECT
public:
    using FilterList = QList<DropShadowFilter>;

    FilterButton(DisplayObject *skin, FilterList filter_norm, FilterList filter_down = {});

    const FilterList &restFilters() const { return _filter_norm; }
    const FilterList &pressedFilters() const { return _filter_down; }
    // True while the skin shows the pressed list.
    bool showsPressed() const { return m_showsPressed; }

    void enable() override;
    void disable() override;

protected:
    void onPointerOver() override;
    void onPointerDown() override;
    void onPointerUp() override;
    void onPointerOut() override;

private:
    void show(const FilterList &filters, bool pressed);

    FilterList _filter_norm;
    FilterList _filter_down;
    bool m_showsPressed = false;
};
