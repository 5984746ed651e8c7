/*
 * Defines the canvas interface's virtual destructor out of line.
 */
#include "report/reportcanvas.h"

TReportCanvas::~TReportCanvas() = default;
