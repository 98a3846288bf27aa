#pragma once

#include <QProxyStyle>

// The desktop's own style, with the radio button metrics the form was laid out for: a
// 13-pixel circle and 4 pixels before the caption. With Fusion's wider ones, "Random" and
// "Green" would not fit their buttons.
class TFormStyle : public QProxyStyle {
    Q_OBJECT
  public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
