/*
 * Converts variants to and from the driver's JSON by passing through the platform's JSON in its
 * plain style.
 */
#include "json_variant.h"

#include "platform/variant/variant_json.h"

namespace ravlet::host {

JsonValue VariantToJson(const qv::Variant& value) {
  return FromJson(qv::VariantToJson(value, qv::TVariantJsonStyle::kPlain));
}

qv::Variant JsonToVariant(const JsonValue& json) {
  try {
    return qv::JsonToVariant(ToJson(json), qv::TVariantJsonStyle::kPlain);
  } catch (const qv::EVariantJsonError& e) {
    // Errors of the platform's mapping are rethrown as EJsonError with the same message.
    throw EJsonError(e.Message());
  }
}

}  // namespace ravlet::host
