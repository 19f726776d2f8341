/*
 * Implements the picture and the image control. TPicture owns one bitmap and forwards the bitmap's
 * changes as its own OnChange. TImage owns one TPicture, and that picture's OnChange resizes the
 * image (AutoSize) and repaints it. Both Assign paths copy into the owned objects, so the links
 * set up in the constructors stay in place. Paint draws the bitmap stretched, centred or at the
 * top-left.
 */
#include "platform/vcl/stdctrls/image.h"

#include "platform/vcl/html_view.h"

namespace qv {

QV_DEFINE_CLASS(TPicture, TPersistent, r) {
  r.Property("Bitmap", &TPicture::Bitmap, &TPicture::SetBitmap);
}

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {
  // The picture, not the bitmap, is passed on as the sender.
  bitmap_->OnChange = TNotifyEvent(this, [this](TObject*) { OnChange(this); });
}

TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent* source) {
  if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
    bitmap_->Assign(picture->bitmap_.get());
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    bitmap_->Assign(bitmap);
    return;
  }
  TPersistent::Assign(source);
}

QV_DEFINE_CLASS(TImage, TGraphicControl, r) {
  r.Property("Align", &TImage::Align, &TImage::SetAlign);
  r.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
  r.Property("Center", &TImage::Center, &TImage::SetCenter);
  r.Property("Enabled", &TImage::Enabled, &TImage::SetEnabled);
  r.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  r.Property("Stretch", &TImage::Stretch, &TImage::SetStretch);
  r.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent);
  r.Property("Visible", &TImage::Visible, &TImage::SetVisible);
  r.Event("OnClick", &TImage::OnClick);
  r.Event("OnDblClick", &TImage::OnDblClick);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  picture_->OnChange = TNotifyEvent(this, [this](TObject*) { PictureChanged(); });
}

void TImage::PictureChanged() {
  // An empty bitmap leaves the bounds as they are, so clearing the picture does not shrink the
  // control.
  if (auto_size_ && !picture_->Bitmap()->Empty())
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
  Invalidate();
}

void TImage::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  PictureChanged();
}

void TImage::SetCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  Invalidate();
}

void TImage::SetStretch(bool stretch) {
  if (stretch == stretch_) return;
  stretch_ = stretch;
  Invalidate();
}

void TImage::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Invalidate();
}

void TImage::Paint() {
  const TBitmap* bitmap = picture_->Bitmap();
  if (bitmap->Empty()) return;
  if (stretch_) {
    // Stretching copies the whole bitmap over the client rectangle through a canvas on its pixel
    // buffer and returns, so Center and Transparent play no part.
    TCanvas source_canvas(const_cast<TPixelBuffer*>(&bitmap->Buffer()));
    Canvas()->CopyRect(ClientRect(), source_canvas, Rect(0, 0, bitmap->Width(), bitmap->Height()));
    return;
  }
  int x = 0;
  int y = 0;
  if (center_) {
    // For example, a 105-pixel control and a 45-pixel bitmap give an offset of 30; a bitmap larger
    // than the control gives a negative offset.
    x = (Width() - bitmap->Width()) / 2;
    y = (Height() - bitmap->Height()) / 2;
  }
  if (transparent_ && !bitmap->Transparent()) {
    // A temporary copy is marked transparent, so the picture's own bitmap is left unchanged.
    TBitmap copy;
    copy.Assign(bitmap);
    copy.SetTransparent(true);
    Canvas()->Draw(x, y, &copy);
  } else {
    Canvas()->Draw(x, y, bitmap);
  }
}

QV_DEFINE_HTML(TImage, image, view) {
  view.Open(image, image.Center() ? "qv-image qv-center" : "qv-image", false);
  view.Glyph(image.Picture()->Bitmap(), 1, 0, image.Transparent());
  view.Close();
}

}  // namespace qv
