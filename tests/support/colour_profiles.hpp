#pragma once
// Colour profiles of wide-gamut pictures, made at test time with lcms2, and the colour a value of
// such a picture has in sRGB, computed by lcms2 alone.
#include <lcms2.h>

#include <string>
#include <vector>

namespace brivane::test_support {

// An RGB profile with these primaries (x, y of red, green, blue) and the D65 white point.
inline std::string rgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Display P3: the P3 primaries with the sRGB tone curve, as phones write it.
inline std::string displayP3Profile() {
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                    cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

inline std::string adobeRgbProfile() {
  return rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256.0));
}

// The colour these 8-bit values of the profile's space have in sRGB, by lcms2 alone.
inline std::vector<double> inSrgb(const std::string& profileBytes, std::vector<unsigned char> rgb) {
  cmsHPROFILE source = cmsOpenProfileFromMem(profileBytes.data(), static_cast<cmsUInt32Number>(profileBytes.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  unsigned char out[3];
  cmsDoTransform(transform, rgb.data(), out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  return {double(out[0]), double(out[1]), double(out[2])};
}

}  // namespace brivane::test_support
