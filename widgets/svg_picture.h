#pragma once

// A picture drawn from an SVG resource, centred in its box, over the parent's background. The
// drawing is vector all the way, so it stays sharp at any scale; nothing is parsed until the
// widget is first painted.

#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace quellarin {

class SvgPicture : public QWidget {
    Q_OBJECT

public:
    explicit SvgPicture(QString resource, QWidget* parent = nullptr);
    ~SvgPicture() override;

    const QString& resource() const { return resource_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace quellarin
