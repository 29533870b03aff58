#pragma once

#include <QObject>
#include <QPointF>
#include <vector>

class Gpu2DLayer;
class QPainter;

// A node of the GPU 2D layer: position, scale, pivot (the point of the node that its position
// names, in its own unscaled units), alpha, visibility and children, drawn in order. Children
// are owned by their parent.
class Gpu2DNode : public QObject
{
    Q_OBJECT
public:
    explicit Gpu2DNode(QObject *parent = nullptr);
    ~Gpu2DNode() override;

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double pivotX = 0;
    double pivotY = 0;
    double alpha = 1;
    bool visible = true;
    void setScale(double s) { scaleX = scaleY = s; }

    void addChild(Gpu2DNode *child);
    const std::vector<Gpu2DNode *> &children() const { return m_children; }
    // Size of the node's own content, unscaled (0 for a plain container).
    virtual double contentWidth() const { return 0; }
    virtual double contentHeight() const { return 0; }
    double width() const { return contentWidth() * scaleX; }
    double height() const { return contentHeight() * scaleY; }

    // The layer this node is on, once it has been added to the layer's stage.
    Gpu2DLayer *layer() const { return m_layer; }

    // Draws the node and its children; the painter is in the parent's coordinates.
    void paintTree(QPainter *painter, double parentAlpha) const;

protected:
    virtual void paintContent(QPainter *) const {}
    // Called once when the node joins the layer's stage.
    virtual void onAddedToStage() {}

private:
    friend class Gpu2DLayer;
    void joinLayer(Gpu2DLayer *layer);

    Gpu2DLayer *m_layer = nullptr;
    std::vector<Gpu2DNode *> m_children;
};
