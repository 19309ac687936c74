/* The demo BIOS: one flat image at the BIOS address. Its first two longs are
   the reset stack pointer and program counter, which the board copies to
   address 0 at reset. */
OUTPUT_FORMAT("elf32-m68k")
ENTRY(start)
SECTIONS
{
	.vectors 0x400000 : { KEEP(*(.vectors)) }
	.text : { *(.text) *(.text.*) *(.rodata) *(.rodata.*) *(.data) *(.data.*) }
	/DISCARD/ : { *(.bss) *(.bss.*) *(COMMON) *(.comment) *(.note*) }
}
