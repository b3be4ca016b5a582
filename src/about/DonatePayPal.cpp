#include "about/DonatePayPal.h"

QImage DonatePayPal()
{
    static QImage pic;
    if (pic.isNull()) {
        // The picture is compiled into this static library; nothing else
        // refers to it, so it must be registered by hand.
        Q_INIT_RESOURCE(about);
        pic.load(QStringLiteral(":/DonatePayPal.png"));
    }
    return pic;
}
