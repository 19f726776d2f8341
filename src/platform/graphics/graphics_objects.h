/*
 * Declares the drawing tools a canvas uses. The pen holds a colour, a width and a line style, and
 * the brush holds a colour and a fill style. Each one copies another's settings through Assign and
 * exposes an OnChange event. A new pen is a one-pixel solid black pen, and a new brush is a solid
 * white brush.
 */
#pragma once
// The drawing tools of a canvas: the pen for lines and frames, the brush for
// fills.

#include "platform/graphics/colors.h"
#include "platform/classes/events.h"
#include "platform/classes/persistent.h"

namespace qv {

QV_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
QV_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
        bsDiagCross);

class TPen : public TPersistent {
  QV_DECLARE_CLASS(TPen)

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  void Assign(const TPersistent* source) override;

  TNotifyEvent OnChange;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class TBrush : public TPersistent {
  QV_DECLARE_CLASS(TBrush)

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  void Assign(const TPersistent* source) override;

  TNotifyEvent OnChange;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

}  // namespace qv
