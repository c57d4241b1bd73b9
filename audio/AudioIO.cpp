// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioIO.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "QueuedWaveOut.h"

namespace quor::audio {

// ---------------------------------------------------------------------------------------------
// TAudioIO

TAudioIO::TAudioIO() {
  FWaveFmtEx.channels = 1;
  FWaveFmtEx.sampleRate = 22050;
  UpdateWaveFormat();
  AllocateBuffers();
}

TAudioIO::~TAudioIO() = default;

void TAudioIO::UpdateWaveFormat() {
  FWaveFmtEx.bitsPerSample = FFloatSamples ? 32 : FIntegerBits;
  FWaveFmtEx.sampleFormat = sampleFormatForBits(FWaveFmtEx.bitsPerSample);
  const auto align = static_cast<int32_t>(FWaveFmtEx.frameBytes());
  FBufferSize =
      align > 0 ? FRequestedBufferSize - FRequestedBufferSize % align : FRequestedBufferSize;
}

// Every slot gets the size asked for, whatever the current format and number of buffers: the
// effective size never exceeds it, so NumBuffers, Quantization or Stereo written after
// BufferSize can never offer the fill more bytes than its buffer holds.
bool TAudioIO::AllocateBuffers() {
  try {
    for (int i = 0; i < kMaxBuffers; ++i) {
      WaveBuffer[i].resize(static_cast<size_t>(FRequestedBufferSize));
      WaveHdr[i].data = WaveBuffer[i].data();
    }
  } catch (const std::bad_alloc&) {
    FreeBuffers();
    ErrorMessage = "Error allocating wave buffer memory";
    return false;
  }
  return true;
}

void TAudioIO::FreeBuffers() {
  for (int i = 0; i < kMaxBuffers; ++i) {
    WaveBuffer[i] = std::vector<uint8_t>();
    WaveHdr[i].data = nullptr;
  }
}

bool TAudioIO::InitWaveHeaders() {
  UpdateWaveFormat();
  for (int i = 0; i < FNumBuffers; ++i) {
    WaveHdr[i] = AudioBuffer{};
    WaveHdr[i].data = WaveBuffer[i].empty() ? nullptr : WaveBuffer[i].data();
    WaveHdr[i].length = static_cast<uint32_t>(FBufferSize);
  }
  return true;
}

void TAudioIO::SetBufferSize(int32_t Value) {
  FRequestedBufferSize = std::max(Value, 512);
  UpdateWaveFormat();
  FreeBuffers();
  AllocateBuffers();
}

void TAudioIO::SetNumBuffers(int32_t Value) {
  FNumBuffers = std::clamp(Value, 2, kMaxBuffers);
}

void TAudioIO::SetFrameRate(int32_t Value) {
  FWaveFmtEx.sampleRate = static_cast<uint32_t>(Value);
  UpdateWaveFormat();
}

void TAudioIO::SetStereo(bool Value) {
  FWaveFmtEx.channels = Value ? 2 : 1;
  UpdateWaveFormat();
}

void TAudioIO::SetQuantization(uint16_t Value) {
  FIntegerBits = std::clamp<uint16_t>(Value, 8, 24);
  FFloatSamples = false;
  UpdateWaveFormat();
}

void TAudioIO::SetFloatSamples(bool Value) {
  FFloatSamples = Value;
  UpdateWaveFormat();
}

void TAudioIO::StopAtOnce() {
  Active = false;
  ContinueProcessing = false;
}

void TAudioIO::StopGracefully() {
  ContinueProcessing = false;
}

// ---------------------------------------------------------------------------------------------
// TAudioOut

TAudioOut::TAudioOut(OutputDevice& Platform) : FPlatform(Platform) {}

TAudioOut::~TAudioOut() {
  // Buffers are freed below: a device must not keep playing them, and no notification may
  // reach a component that is gone.
  if (WaveDeviceOpen) {
    Active = false;
    ContinueProcessing = false;
    WaveDeviceOpen = false;
  }
  if (CallBackWin && !CallBackWin->CloseHandled) ShutDown(CallBackWin->Device);
}

std::string TAudioOut::WaveOutErrorText(DeviceError Code) const {
  // The component's error texts stay within 255 characters, whatever the device says.
  std::string text = FPlatform.errorText(Code);
  if (text.size() > 255) text.resize(255);
  return text;
}

bool TAudioOut::Start() {
  FinishPendingClose();
  if (!OpenWaveDevice()) return false;
  return StartOutput();
}

bool TAudioOut::OpenWaveDevice() {
  if (WaveDeviceOpen) {
    ErrorMessage = "Wave output device is already open";
    return false;
  }
  BufIndex = 0;
  auto window = std::make_shared<TCallBackWinOut>(*this);
  CallBackWin = window;
  DeviceHandle handle = 0;
  const DeviceError opened = FPlatform.open(&handle, FWaveDevice, FWaveFmtEx, window);
  if (opened != DeviceError::None) {
    ErrorMessage = WaveOutErrorText(opened);
    // No notification will ever reach this window.
    CallBackWin.reset();
    return false;
  }
  WaveHandle = handle;
  window->Device = handle;
  WaveDeviceOpen = true;
  InitWaveHeaders();
  for (int i = 0; i < FNumBuffers; ++i) {
    const DeviceError prepared = FPlatform.prepare(WaveHandle, &WaveHdr[i]);
    if (prepared != DeviceError::None) {
      ErrorMessage = WaveOutErrorText(prepared);
      CloseWaveDevice();
      return false;
    }
  }
  QueuedBuffers = 0;
  ProcessedBuffers = 0;
  FilledBuffers = 0;
  FCounted.fill(false);
  ContinueProcessing = true;
  Active = true;
  if (!FillBuffer(0, FBufferSize)) {
    CloseWaveDevice();
    ErrorMessage = "There must be at least one filled buffer";
    return false;
  }
  for (int i = 1; i < FNumBuffers; ++i) FillBuffer(i, FBufferSize);
  return true;
}

bool TAudioOut::StartOutput() {
  Active = true;
  if (FPaused) FPlatform.pause(WaveHandle);
  if (!QueueBuffer()) {
    CloseWaveDevice();
    return false;
  }
  for (int i = 1; i < FNumBuffers; ++i) QueueBuffer();
  return true;
}

bool TAudioOut::QueueBuffer() {
  AudioBuffer* header = &WaveHdr[BufIndex];
  header->flags = kBufferPrepared;
  const DeviceError written = FPlatform.submit(WaveHandle, header);
  if (written != DeviceError::None) {
    ErrorMessage = WaveOutErrorText(written);
    if (FCounted[BufIndex]) {
      FCounted[BufIndex] = false;
      FilledBuffers -= 1;
      QueuedBuffers = FilledBuffers - ProcessedBuffers;
    }
    StopGracefully();
    return false;
  }
  BufIndex = (BufIndex + 1) % FNumBuffers;
  return true;
}

bool TAudioOut::FillBuffer(int32_t Index, int32_t Size) {
  if (!ContinueProcessing) return false;
  bool answer = false;
  if (FOnFillBuffer) {
    int32_t s = Size;
    answer = FOnFillBuffer(WaveBuffer[Index].data(), s);
    WaveHdr[Index].length = static_cast<uint32_t>(std::clamp(s, 0, FBufferSize));
  }
  FCounted[Index] = answer;
  if (answer) FilledBuffers += 1;
  QueuedBuffers = FilledBuffers - ProcessedBuffers;
  return answer;
}

void TAudioOut::CloseWaveDevice() {
  Active = false;
  SetPaused(false);
  for (int i = 0; i < FNumBuffers; ++i) FPlatform.unprepare(WaveHandle, &WaveHdr[i]);
  FPlatform.close(WaveHandle);
  WaveDeviceOpen = false;
}

void TAudioOut::StopAtOnce() {
  if (!WaveDeviceOpen) return;
  Active = false;
  ContinueProcessing = false;
  FPlatform.reset(WaveHandle);
  CloseWaveDevice();
}

void TAudioOut::StopGracefully() {
  if (!WaveDeviceOpen) return;
  ContinueProcessing = false;
}

void TAudioOut::SetPaused(bool Value) {
  FPaused = Value;
  if (!Active) return;
  if (Value)
    FPlatform.pause(WaveHandle);
  else
    FPlatform.resume(WaveHandle);
}

double TAudioOut::ElapsedTime() {
  if (!Active) return 0.0;
  uint64_t frames = 0;
  if (FPlatform.position(WaveHandle, frames) != DeviceError::None || FrameRate() == 0) return 0.0;
  return static_cast<double>(frames) / FrameRate();
}

int64_t TAudioOut::PlayedFrames() const {
  uint64_t frames = 0;
  if (!WaveDeviceOpen || FPlatform.position(WaveHandle, frames) != DeviceError::None) return -1;
  return static_cast<int64_t>(frames);
}

int64_t TAudioOut::HeardFrames() const {
  const int64_t played = PlayedFrames();
  if (played < 0) return -1;
  const double latency = FPlatform.secondsUntilSounded(WaveHandle) * FrameRate();
  return std::max<int64_t>(0, played - static_cast<int64_t>(std::llround(latency)));
}

bool TAudioOut::Requeue() {
  if (!WaveDeviceOpen || !Active || !ContinueProcessing) return false;
  // The buffers come back now, their notifications handled here, so that none of them is
  // taken for one of the buffers queued below.
  FRequeueing = true;
  FPlatform.retract(WaveHandle);
  FPlatform.deliverPending();
  FRequeueing = false;
  if (!WaveDeviceOpen || !ContinueProcessing) return false;
  FilledBuffers = ProcessedBuffers;
  QueuedBuffers = 0;
  FCounted.fill(false);
  BufIndex = 0;
  int32_t filled = 0;
  while (filled < FNumBuffers && FillBuffer(filled, FBufferSize)) ++filled;
  for (int32_t i = 0; i < filled; ++i) QueueBuffer();
  if (QueuedBuffers == 0) {
    // Nothing more to play: the device closes, and its stop notification follows.
    ContinueProcessing = false;
    CloseWaveDevice();
  }
  return true;
}

void TAudioOut::ShutDown(DeviceHandle handle) {
  // A reset has every buffer back at once, so the close that follows is not refused; a device
  // that was closed already and still plays out its last buffers stops too.
  FPlatform.reset(handle);
  FPlatform.close(handle);
  FPlatform.cutClose(handle);
}

void TAudioOut::FinishPendingClose() {
  if (WaveDeviceOpen) return;
  const std::shared_ptr<TCallBackWinOut> window = CallBackWin;
  if (window == nullptr || window->CloseHandled) return;
  ShutDown(window->Device);
  FPlatform.deliverPending();
  if (CallBackWin == window && !window->CloseHandled) {
    // The device never gave its buffers back: cut it off so that nothing more of it arrives,
    // and report its end once.
    window->CloseHandled = true;
    window->RaiseStop();
    if (CallBackWin == window) CallBackWin.reset();
  }
}

// ---------------------------------------------------------------------------------------------
// TCallBackWinOut

void TCallBackWinOut::deviceEvent(DeviceEvent event, DeviceHandle, AudioBuffer*) {
  if (CloseHandled) return;
  switch (event) {
    case DeviceEvent::Opened:
      WomOpen();
      break;
    case DeviceEvent::BufferDone:
      WomDone();
      break;
    case DeviceEvent::Closed:
      WomClose();
      break;
  }
}

void TCallBackWinOut::WomOpen() {
  if (FOwner.FonOpen) FOwner.FonOpen(this);
}

void TCallBackWinOut::WomDone() {
  TAudioOut& c = FOwner;
  c.ProcessedBuffers += 1;
  c.QueuedBuffers = c.FilledBuffers - c.ProcessedBuffers;
  if (c.FRequeueing) return;
  c.Active = c.QueuedBuffers > 0;
  if (c.FillBuffer(c.BufIndex, c.FBufferSize)) c.QueueBuffer();
  if (!c.Active) {
    c.ContinueProcessing = false;
    c.CloseWaveDevice();
  }
}

void TCallBackWinOut::WomClose() {
  CloseHandled = true;
  RaiseStop();
  // This device is finished; the window goes once the device that called it here lets go.
  if (FOwner.CallBackWin.get() == this) FOwner.CallBackWin.reset();
}

void TCallBackWinOut::RaiseStop() {
  if (FOwner.FonClose) FOwner.FonClose(this);
}

}  // namespace quor::audio
