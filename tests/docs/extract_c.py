"""Joins the C blocks of a Markdown file into one source file. Usage: SCRIPT DOCUMENT OUTPUT"""

import re
import sys
from pathlib import Path

C_BLOCK = re.compile(r"^```c\n(.*?)^```$", re.MULTILINE | re.DOTALL)
NO_BLOCKS = "typedef int a_source_file_must_not_be_empty;\n"


def main(document, output):
    text = document.read_text(encoding="utf-8")
    source = ""
    for block in C_BLOCK.finditer(text):
        line = text.count("\n", 0, block.start(1)) + 1
        source += f'#line {line} "{document.as_posix()}"\n{block[1]}'
    output.write_text(source or NO_BLOCKS, encoding="utf-8")


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
