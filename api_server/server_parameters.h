// The settings that clients store through SetParameter, read by the capture thread: every
// access is under the store's own lock.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace fp::api {

// Parameter groups and the codes of each: the IDL's FPPARAM_... values, for the code that builds
// without the IDL.
inline constexpr int kGroupCapture = 0;
inline constexpr int kGroupAlgorithm = 1;
inline constexpr int kGroupDevice = 2;
inline constexpr int kGroupEngine = 3;

inline constexpr int kParamImageSource = 1;
inline constexpr int kParamMinFeatureNum = 2;
inline constexpr int kParamRecordExtension = 3;
inline constexpr int kParamExtraFlip = 4;
inline constexpr int kParamOutputEncoding = 717;
inline constexpr int kParamNoAidPrefix = 1;  // group 2
inline constexpr int kParamArithFlag = 1;    // group 3

inline constexpr int kOutputPlain = 6124;  // any other output encoding fires cipher records

struct CaptureSettings {
  int imageSource = 0;  // 0: OriginalImgCallBack, 1: StandardImgCallBack
  int minFeatureNum = 7;
  int recordExtension = 0;  // exactly 1 extends every record
  int extraFlip = 0;        // nonzero flips every image once more
  int outputEncoding = 0;
  int noAidPrefix = 0;  // 1 leaves the AID prefix off and tells the driver so; 0 keeps it
  int arithFlag = 0;    // 1 to 3 name engines that are not built in: such images yield nothing

  bool ExtendRecords() const { return recordExtension == 1; }
  // The driver is told only of the documented value 1; records carry the prefix only while the
  // switch is 0.
  bool OmitAidPrefix() const { return noAidPrefix == 1; }
  bool PrefixRecords() const { return noAidPrefix == 0; }
  bool PlainOutput() const { return outputEncoding == kOutputPlain; }
  bool BuiltInEngine() const { return arithFlag < 1 || arithFlag > 3; }
};

using AlgorithmPairs = std::vector<std::pair<int, int>>;

class ServerParameters {
 public:
  short Set(int group, int code, int value);
  short Get(int group, int code, int& value) const;
  CaptureSettings Settings() const;

  // Every stored algorithm pair, in the order stored, when one was stored since the last
  // call; nothing otherwise. The pairs are kept for the object's lifetime.
  bool TakePendingAlgorithmPairs(AlgorithmPairs& pairs);

  // A new context keeps the switch for records without AID prefix only for the one driver
  // class that asks for it.
  void ClearNoAidPrefix();

 private:
  mutable std::mutex mutex_;
  CaptureSettings settings_;
  AlgorithmPairs algorithmPairs_;
  bool algorithmDirty_ = false;
};

}  // namespace fp::api
