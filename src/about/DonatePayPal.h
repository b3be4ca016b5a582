#pragma once

#include <QImage>

// The donation picture shipped with the program, read once and kept; a null
// image when it can't be read (the next call tries again).
QImage DonatePayPal();
