/* Programs of the SCC68070 test machine: one flat image linked at 0x400000,
   where the machine maps it read only. The .vectors section comes first; its
   two longs (reset stack pointer and program counter) are what the machine
   copies to address 0 at reset. */
OUTPUT_FORMAT("elf32-m68k")
ENTRY(start)
SECTIONS
{
	.vectors 0x400000 : { KEEP(*(.vectors)) }
	.text : { *(.text) *(.text.*) *(.rodata) *(.rodata.*) *(.data) *(.data.*) }
	/DISCARD/ : { *(.bss) *(.bss.*) *(COMMON) *(.comment) *(.note*) }
}
