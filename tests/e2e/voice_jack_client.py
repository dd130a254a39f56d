#!/usr/bin/python3
"""The singer and the listener of the voice walk, as a client of the walk's own JACK server.

Its output port "voice" is what the app hears on its input; its inputs "left" and "right" take
the app's output. The app's JACK device is named after this client, so the app connects to these
ports by itself. The walk steers it through files in a control folder:
  play    holds the path of a mono WAV (16-bit): it is played once into "voice"
  record  holds the path of a WAV to write: from now on the app's output is kept
  stop    the kept output is written to the record path
Runs until it is terminated."""

import argparse
import array
import os
import sys
import threading
import time
import wave

import jack


def read_wav(path):
    with wave.open(path, "rb") as source:
        if source.getsampwidth() != 2:
            raise SystemExit(f"{path}: only 16-bit WAV files are played")
        channels = source.getnchannels()
        frames = source.readframes(source.getnframes())
    samples = array.array("h", frames)
    return array.array("f", (samples[i] / 32768.0 for i in range(0, len(samples), channels)))


def write_wav(path, left, right, rate):
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        pcm = array.array("h")
        for l, r in zip(left, right):
            pcm.append(max(-32768, min(32767, int(l * 32767))))
            pcm.append(max(-32768, min(32767, int(r * 32767))))
        out.writeframes(pcm.tobytes())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--name", default="nvsinger")
    parser.add_argument("--control", required=True)
    args = parser.parse_args()

    client = jack.Client(args.name, servername=args.server, no_start_server=True)
    voice = client.outports.register("voice")
    left = client.inports.register("left")
    right = client.inports.register("right")
    lock = threading.Lock()
    state = {"playing": array.array("f"), "position": 0, "recording": False,
             "left": array.array("f"), "right": array.array("f")}

    @client.set_process_callback
    def process(frames):
        with lock:
            playing, position = state["playing"], state["position"]
            chunk = playing[position:position + frames]
            state["position"] = position + len(chunk)
            if state["recording"]:
                state["left"].frombytes(bytes(left.get_buffer()))
                state["right"].frombytes(bytes(right.get_buffer()))
        out = array.array("f", chunk) + array.array("f", [0.0] * (frames - len(chunk)))
        voice.get_buffer()[:] = out.tobytes()

    record_path = None
    with client:
        print("ready", flush=True)
        while True:
            for name in ("play", "record", "stop"):
                path = os.path.join(args.control, name)
                if not os.path.exists(path):
                    continue
                with open(path) as f:
                    value = f.read().strip()
                os.remove(path)
                if name == "play":
                    samples = read_wav(value)
                    with lock:
                        state["playing"], state["position"] = samples, 0
                elif name == "record":
                    record_path = value
                    with lock:
                        state["left"], state["right"] = array.array("f"), array.array("f")
                        state["recording"] = True
                elif name == "stop" and record_path:
                    with lock:
                        state["recording"] = False
                        kept_left, kept_right = state["left"], state["right"]
                    write_wav(record_path, kept_left, kept_right, client.samplerate)
            time.sleep(0.02)


if __name__ == "__main__":
    sys.exit(main())
