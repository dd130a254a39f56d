#!/usr/bin/python3
"""The singer and the listener of the voice walk, as a client of the walk's own JACK server.

Its output port "voice" is what the app hears on its input; its inputs "left" and "right" take
the app's output. The app's JACK device is named after this client, so the app connects to these
ports by itself. The walk steers it through files in a control folder:
  play    holds the path of a mono WAV (16-bit): it is played once into "voice"
  record  holds the path of a WAV to write: from now on the app's output is kept
  stop    the kept output is written to the record path
  sing    holds "IN OUT": IN is played as by play, and the app's output is kept from the same
          cycle on, for IN's length and half a second more, then written to OUT; a sample's place
          in OUT is then its time after the start of IN
  loop    holds "on" or "off": while on, the app's left output is also played into "voice", 20 ms
          later, as a speaker across the room is heard by the microphone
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
    state = {"playing": array.array("f"), "position": 0, "recording": False, "loop": False,
             "left": array.array("f"), "right": array.array("f"), "sung": None}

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
        if state["loop"]:
            # What the app played reaches its input 20 ms later, as from a speaker across a room.
            state["delayed"].frombytes(bytes(left.get_buffer()))
            heard = state["delayed"][:frames]
            del state["delayed"][:frames]
            out = array.array("f", (a + b for a, b in zip(out, heard)))
        voice.get_buffer()[:] = out.tobytes()

    def keep_heard():
        with lock:
            state["recording"] = False
            return state["left"], state["right"]

    record_path = None
    with client:
        print("ready", flush=True)
        while True:
            sung = state["sung"]
            if sung and len(state["left"]) >= sung[1]:
                kept_left, kept_right = keep_heard()
                # Under a temporary name first: the walk waits for the file to appear whole.
                write_wav(sung[0] + ".part", kept_left, kept_right, client.samplerate)
                os.replace(sung[0] + ".part", sung[0])
                state["sung"] = None
            for name in ("play", "record", "stop", "sing", "loop"):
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
                    kept_left, kept_right = keep_heard()
                    write_wav(record_path, kept_left, kept_right, client.samplerate)
                elif name == "loop":
                    with lock:
                        state["delayed"] = array.array("f", [0.0] * (client.samplerate // 50))
                        state["loop"] = value == "on"
                elif name == "sing":
                    sung_path, heard_path = value.split()
                    samples = read_wav(sung_path)
                    state["sung"] = (heard_path, len(samples) + client.samplerate // 2)
                    with lock:
                        state["left"], state["right"] = array.array("f"), array.array("f")
                        state["playing"], state["position"], state["recording"] = samples, 0, True
            time.sleep(0.02)


if __name__ == "__main__":
    sys.exit(main())
