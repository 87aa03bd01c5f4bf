// How key files and SSH name the curves and write their points.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "crypto/key_parts.h"

namespace corvane {

struct NamedCurve {
  EcCurve id;
  std::string_view oid;
  std::string_view ssh_name;
  std::string_view ssh_key_type;
};

inline constexpr NamedCurve kNamedCurves[] = {
    {EcCurve::kP256, "1.2.840.10045.3.1.7", "nistp256", "ecdsa-sha2-nistp256"},
    {EcCurve::kP384, "1.3.132.0.34", "nistp384", "ecdsa-sha2-nistp384"},
    {EcCurve::kP521, "1.3.132.0.35", "nistp521", "ecdsa-sha2-nistp521"},
};

// Null when no curve has that id, OID, name (in either case) or key type.
const NamedCurve* FindCurve(EcCurve id);
const NamedCurve* FindCurveByOid(std::string_view oid);
const NamedCurve* FindCurveBySshName(std::string_view name);
const NamedCurve* FindCurveBySshKeyType(std::string_view type);

// Gives the key a curve that was looked up; for null, kInvalidKey and a text.
[[nodiscard]] int SetEcCurve(const NamedCurve* curve, EcKeyParts& key, ErrorText& error);

// Sets X and Y of a key that has its curve, from an uncompressed point (SEC 1 section 2.3.3) with
// any zeros before it. Anything else gives kInvalidKey and a text.
[[nodiscard]] int ReadEcPoint(ByteView point, EcKeyParts& key, ErrorText& error);

// The uncompressed point, with X and Y in the curve's width.
Str EncodeEcPoint(const EcKeyParts& key);

}  // namespace corvane
