/*
 * Loads the glyph library lazily: TGlyphResourceLibrary loads the module by name and looks up both
 * entry points on its first call, keeping them together in Loaded. GlyphLibrary hands out one
 * process-wide instance, made on demand, that SetGlyphLibrary can replace, and the free functions
 * GetMaxBmpID and LoadBmp forward to whichever is in use.
 */
#include "controls/glyph_library.h"

#include "zedada5_api.h"
#include "platform/core/exception.h"
#include "platform/system/dynamic_library.h"
#include "platform/text/format.h"

namespace ravlet {

// Module and entry points are held together, so `loaded_` is either null or usable for both calls.
struct TGlyphResourceLibrary::Loaded {
  std::unique_ptr<qv::TDynamicLibrary> library;
  ZeDadA5GetMaxBmpIDProc get_max_bmp_id = nullptr;
  ZeDadA5LoadBmpProc load_bmp = nullptr;
};

TGlyphResourceLibrary::TGlyphResourceLibrary(std::string name) : name_(std::move(name)) {}

TGlyphResourceLibrary::~TGlyphResourceLibrary() = default;

void TGlyphResourceLibrary::Load() {
  // Once loaded it stays; after a failure `loaded_` is still null, so the next call tries, and
  // throws, again.
  if (loaded_) return;
  auto loaded = std::make_unique<Loaded>();
  loaded->library = qv::TDynamicLibrary::Load(name_);
  if (!loaded->library) throw qv::Exception(qv::Format("Load Library %s Error!", {name_}));
  loaded->get_max_bmp_id =
      reinterpret_cast<ZeDadA5GetMaxBmpIDProc>(loaded->library->GetProcAddress("GetMaxBmpID"));
  loaded->load_bmp =
      reinterpret_cast<ZeDadA5LoadBmpProc>(loaded->library->GetProcAddress("LoadBmp"));
  if (loaded->get_max_bmp_id == nullptr || loaded->load_bmp == nullptr)
    throw qv::Exception("Get Library Procedure Address Error!");
  // Stored only after both entry points were found; on a throw above the half-built bundle is
  // discarded.
  loaded_ = std::move(loaded);
}

int TGlyphResourceLibrary::GetMaxBmpID() {
  Load();
  return loaded_->get_max_bmp_id();
}

bool TGlyphResourceLibrary::LoadBmp(qv::TBitmap* bitmap, int id) {
  Load();
  return loaded_->load_bmp(bitmap, id);
}

namespace {

std::shared_ptr<TGlyphLibrary>& LibraryInUse() {
  // Null until GlyphLibrary or SetGlyphLibrary first sets it.
  static std::shared_ptr<TGlyphLibrary> library;
  return library;
}

}  // namespace

TGlyphLibrary& GlyphLibrary() {
  std::shared_ptr<TGlyphLibrary>& library = LibraryInUse();
  // A null library, including one set by SetGlyphLibrary(nullptr), is replaced here by the default
  // resource library. The returned reference lives only as long as a shared_ptr holds that
  // library, so it should not be kept across SetGlyphLibrary.
  if (!library) library = std::make_shared<TGlyphResourceLibrary>();
  return *library;
}

void SetGlyphLibrary(std::shared_ptr<TGlyphLibrary> library) {
  LibraryInUse() = std::move(library);
}

int GetMaxBmpID() {
  return GlyphLibrary().GetMaxBmpID();
}

bool LoadBmp(qv::TBitmap* bitmap, int id) {
  return GlyphLibrary().LoadBmp(bitmap, id);
}

}  // namespace ravlet
