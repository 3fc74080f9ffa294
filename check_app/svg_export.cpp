// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/svg_export.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace quellarin {
namespace {

// A scene's text item as an SvgText: its first line's baseline, centred where the item centres
// it. Nothing for an item with no text.
std::optional<SvgText> TextOf(const QGraphicsTextItem& item) {
    const QString text = item.toPlainText();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QTextBlock block = item.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return std::nullopt;
    const QTextLine line = layout->lineAt(0);
    const QPointF blockAt = item.document()->documentLayout()->blockBoundingRect(block).topLeft();
    const QPointF local(blockAt.x() + line.x() + line.naturalTextWidth() / 2,
                        blockAt.y() + line.y() + line.ascent());
    const QTransform transform = item.sceneTransform();
    SvgText svg;
    svg.text = text.simplified();
    svg.position = transform.map(local);
    svg.pixelSize = PixelSize(item.font());
    svg.bold = item.font().bold();
    svg.colour = item.defaultTextColor();
    svg.anchor = SvgText::Anchor::Middle;
    svg.rotation = std::atan2(transform.m12(), transform.m11()) * 180 / M_PI;
    return svg;
}

QString Number(qreal value) {
    return QString::number(std::round(value * 100) / 100, 'f', 2)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString Element(const SvgText& t) {
    static const char* const anchors[] = {"start", "middle", "end"};
    QString element =
        QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4px\"")
            .arg(Number(t.position.x()), Number(t.position.y()),
                 QString::fromLatin1(kSvgFontFamilies), Number(t.pixelSize));
    if (t.bold)
        element += QStringLiteral(" font-weight=\"bold\"");
    element += QStringLiteral(" fill=\"%1\"").arg(t.colour.name(QColor::HexRgb));
    if (t.colour.alphaF() < 1)
        element += QStringLiteral(" fill-opacity=\"%1\"").arg(Number(t.colour.alphaF()));
    element += QStringLiteral(" text-anchor=\"%1\"")
                   .arg(QString::fromLatin1(anchors[static_cast<int>(t.anchor)]));
    if (std::fabs(t.rotation) > 0.01)
        element += QStringLiteral(" transform=\"rotate(%1 %2 %3)\"")
                       .arg(Number(t.rotation), Number(t.position.x()), Number(t.position.y()));
    return element + u'>' + Escaped(t.text) + QStringLiteral("</text>\n");
}

}  // namespace

qreal PixelSize(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * 96.0 / 72.0;
}

void DrawSvgText(QPainter& painter, const SvgText& text) {
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.pixelSize))));
    font.setBold(text.bold);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text.text);
    const qreal shift = text.anchor == SvgText::Anchor::Start    ? 0
                        : text.anchor == SvgText::Anchor::Middle ? width / 2
                                                                 : width;
    painter.save();
    painter.translate(text.position);
    painter.rotate(text.rotation);
    painter.setFont(font);
    painter.setPen(text.colour);
    painter.drawText(QPointF(-shift, 0), text.text);
    painter.restore();
}

QByteArray SceneToSvg(QGraphicsScene& scene, QSize size, const QString& title,
                      const QString& description, const QColor& background,
                      const std::function<void(QPainter&, std::vector<SvgText>&)>& paint) {
    // The scene's own text, hidden while the generator draws the rest.
    std::vector<SvgText> texts;
    std::vector<QGraphicsItem*> hidden;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        auto* textItem = dynamic_cast<QGraphicsTextItem*>(item);
        if (textItem == nullptr || !textItem->isVisible())
            continue;
        if (std::optional<SvgText> text = TextOf(*textItem))
            texts.push_back(std::move(*text));
        item->hide();
        hidden.push_back(item);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(title);
    svg.setDescription(description);
    {
        QPainter painter(&svg);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(QPointF(0, 0), size);
        painter.fillRect(area, background);
        scene.render(&painter, area, area);
        paint(painter, texts);
    }
    for (QGraphicsItem* item : hidden)
        item->show();

    // The generator's font attributes on its groups name a family other programs lack; they
    // carry no text now, so they go.
    QString document = QString::fromUtf8(bytes);
    static const QRegularExpression fontAttribute(
        QStringLiteral("\\s+font-(family|size|weight|style)=\"[^\"]*\""));
    document.remove(fontAttribute);
    QString elements = QStringLiteral("<g id=\"text\">\n");
    for (const SvgText& text : texts)
        elements += Element(text);
    elements += QStringLiteral("</g>\n");
    const qsizetype end = document.lastIndexOf(QStringLiteral("</svg>"));
    if (end >= 0)
        document.insert(end, elements);
    return document.toUtf8();
}

}  // namespace quellarin
