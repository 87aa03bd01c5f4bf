#include "keys/formats/named_curve.h"

#include <cstdint>

#include "core/errors.h"
#include "core/table.h"
#include "core/text.h"

namespace corvane {
namespace {

constexpr std::uint8_t kUncompressedPoint = 0x04;

}  // namespace

const NamedCurve* FindCurve(EcCurve id) { return FindRow(kNamedCurves, &NamedCurve::id, id); }

const NamedCurve* FindCurveByOid(std::string_view oid) {
  return FindRow(kNamedCurves, &NamedCurve::oid, oid);
}

const NamedCurve* FindCurveBySshName(std::string_view name) {
  return FindRowIf(kNamedCurves, [name](const NamedCurve& row) {
    return EqualsIgnoringCase(row.ssh_name, name);
  });
}

const NamedCurve* FindCurveBySshKeyType(std::string_view type) {
  return FindRow(kNamedCurves, &NamedCurve::ssh_key_type, type);
}

int SetEcCurve(const NamedCurve* curve, EcKeyParts& key, ErrorText& error) {
  if (curve == nullptr) {
    return error.Fail(kInvalidKey, "Error decoding key: unknown curve information.");
  }
  key.curve = curve->id;
  return kOk;
}

int ReadEcPoint(ByteView point, EcKeyParts& key, ErrorText& error) {
  const std::size_t size = EcCoordinateSize(key.curve);
  point = WithoutLeadingZeros(point);
  if (point.size() != 1 + 2 * size || point[0] != kUncompressedPoint) {
    return error.Fail(kInvalidKey, "Error decoding key: invalid EC public key.");
  }
  key.x.AssignBytes(point.subspan(1, size));
  key.y.AssignBytes(point.last(size));
  return kOk;
}

Str EncodeEcPoint(const EcKeyParts& key) {
  Str point;
  point.AppendByte(kUncompressedPoint);
  point.Append(BigEndianToWidth(key.x, EcCoordinateSize(key.curve)));
  point.Append(BigEndianToWidth(key.y, EcCoordinateSize(key.curve)));
  return point;
}

}  // namespace corvane
