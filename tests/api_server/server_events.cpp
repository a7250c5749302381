/*
 * Supplies the tests with print images and records the events that a server fires.
 * Recorder::OnEvent runs on the firing thread, copies out what the arguments point to, appends the
 * result under the mutex and then wakes WaitFor. The test thread collects the list with Take and
 * examines it with Ids and Find.
 */
#include "tests/api_server/server_events.h"

#include "tests/printgen/print_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fp::api::testing {

namespace {

// Impression `index` of finger `finger` ("FINGER_INDEX"), generated at the sensor's size.
std::optional<Image> GeneratedPrint(const std::string& name) {
  unsigned long long finger = 0;
  int index = 0;
  // Both numbers must be there: "7_3" is impression 3 of finger 7, while "7" alone gives no image.
  if (std::sscanf(name.c_str(), "%llu_%d", &finger, &index) != 2) return std::nullopt;
  printgen::GreyImage generated = printgen::GenerateImpression(finger, index, 256, 288);
  return Image{std::move(generated.pixels), generated.width, generated.height};
}

}  // namespace

std::optional<Image> LoadPrint(const std::string& name) {
  const char* folder = std::getenv("FP_PRINTS_DIR");
  if (!folder) return GeneratedPrint(name);
  std::string path = std::string(folder) + "/sensor_easy/" + name + ".pgm";
  if (path[0] == '/') path = "Z:" + path;  // the Unix root as Wine maps it
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  Image image;
  int maximum = 0;
  const bool header = std::fscanf(file, "P5 %d %d %d", &image.width, &image.height, &maximum) == 3;
  // Skips the one whitespace character that ends a PGM header; left in place, it would shift the
  // pixels by one byte.
  std::fgetc(file);
  image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
  const bool read = header && std::fread(image.pixels.data(), 1, image.pixels.size(), file) ==
                                  image.pixels.size();
  std::fclose(file);
  if (!read) return std::nullopt;
  return image;
}

std::vector<Fired> Recorder::Take() {
  const std::lock_guard lock(mutex_);
  // Leaves the list empty, so the next Take returns just what arrived in between.
  return std::exchange(fired_, {});
}

bool Recorder::WaitFor(DISPID id, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The condition is tested before the first wait and over the whole list, so an event that came
  // before the call counts too.
  return arrived_.wait_for(lock, limit, [&] {
    return std::any_of(fired_.begin(), fired_.end(), [id](const Fired& f) { return f.id == id; });
  });
}

HRESULT Recorder::OnEvent(DISPID id, const DISPPARAMS& params) {
  Fired f;
  f.id = id;
  // A VT_I2 argument fills just 16 bits of the variant, so it has to be read through iVal and not
  // lVal. A missing argument reads as 0.
  const auto number = [&](UINT i) {
    const VARIANT* v = com::EventArgument(params, i);
    return v ? (v->vt == VT_I2 ? v->iVal : v->lVal) : 0;
  };
  const VARIANT* first = com::EventArgument(params, 0);
  switch (id) {
    case 1: {
      f.step = number(3);
      f.state = number(4);
      // The trailer starts right behind the pixels: at 256 x 288 that is offset 73728.
      const std::size_t pixels = std::size_t(number(1)) * std::size_t(number(2));
      f.trailer.assign(first->pbVal + pixels, first->pbVal + pixels + 38);
      break;
    }
    case 4:
    case 8:
      f.step = number(4);
      f.state = number(5);
      break;
    case 2:
    case 3:
      f.size = number(1);
      f.pressTimes = number(2);
      f.bytes.assign(first->pbVal, first->pbVal + f.size);
      break;
    case 7:
      // Argument 1 is a pointer to a long here, which moves the size to argument 2.
      f.size = number(2);
      f.combo = *com::EventArgument(params, 1)->plVal;
      f.bytes.assign(first->pbVal, first->pbVal + f.size);
      break;
    case 5:
    case 6:
    case 9:
    case 10:
      f.size = number(1);
      // Takes the length from the BSTR itself, so an embedded zero does not cut the text; each
      // character is narrowed to a char.
      f.text.assign(first->bstrVal, first->bstrVal + SysStringLen(first->bstrVal));
      break;
    case 11:
      f.state = number(1);
      f.text = reinterpret_cast<const char*>(first->pbVal);
      break;
  }
  {
    // The block ends before the callback runs: `onEvent` may call Take or WaitFor, which lock the
    // same non-recursive mutex.
    const std::lock_guard lock(mutex_);
    fired_.push_back(std::move(f));
  }
  arrived_.notify_all();
  if (onEvent) onEvent(id);
  return S_OK;
}

std::vector<DISPID> Ids(const std::vector<Fired>& fired) {
  std::vector<DISPID> ids;
  for (const Fired& f : fired) ids.push_back(f.id);
  return ids;
}

// Returns the first match as a pointer into the caller's vector, so that vector has to outlive its
// use.
const Fired* Find(const std::vector<Fired>& fired, DISPID id) {
  for (const Fired& f : fired)
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace fp::api::testing
