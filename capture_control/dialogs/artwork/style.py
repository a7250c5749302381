"""The one palette and the stroke widths of all the artwork.

Neutral greys carry the drawing; the accent is the green of the dialogs' step labels, so the
pictures and the texts beside them speak with one voice. Red appears only where a press failed
or something is wrong.
"""

WHITE = "#ffffff"

# Neutral drawing colours: a hand, a sensor, an idle slot.
SKIN = "#eef1f4"
SKIN_LINE = "#97a3af"
NAIL = "#fafbfc"
NAIL_LINE = "#c5cdd5"
QUIET = "#f3f5f7"
QUIET_LINE = "#d2d8de"
INK = "#5d6975"

# The accent (RGB 51, 129, 43) and its tints.
ACCENT = "#33812b"
ACCENT_DARK = "#276621"
ACCENT_LIGHT = "#4f9e46"
ACCENT_TINT = "#e2f0df"
ACCENT_PALE = "#f2f8f1"
ACCENT_NAIL = "#8cc685"

# Failure only.
ALERT = "#c8483b"
ALERT_TINT = "#f8e4e1"

# Window background of every dialog and panel that shows the artwork.
PANEL_RGB = (255, 255, 255)

# Stroke widths by drawing scale: the full-size panels and the small hands of the press panel.
LINE = {"large": 1.3, "small": 1.0}
FOCUS_LINE = {"large": 1.6, "small": 1.2}
