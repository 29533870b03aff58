#pragma once

#include "Bramble_EntryPoint.h"

// The document class the runtime places on the stage; all behaviour is its base's.
class Bramble : public Bramble_EntryPoint
{
    Q_OBJECT
public:
    explicit Bramble(QGraphicsItem *parent = nullptr) : Bramble_EntryPoint(parent) {}
};
