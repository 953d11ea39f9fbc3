#!/usr/bin/env python3
"""Writes the pro-mode example board: sensor-hub.txt (Pro netlist) and sensor-hub.xlsx (BOM).

Run with Debian's python3-openpyxl: python3 examples/make-sensor-hub.py
"""
import os

from openpyxl import Workbook
from openpyxl.styles import Alignment, Font, PatternFill

HERE = os.path.dirname(os.path.abspath(__file__))

# designator, description, part number (int when all digits), depop, internal id, pins
PARTS = [
    ("U1", "MCU ARM Cortex-M4 256KB Flash QFN48", "STM32L433CCU6", False, 40112,
     {"1": "VBAT", "8": "VSSA", "9": "VDDA", "10": "PA0", "11": "PA1", "23": "VSS", "24": "VDD",
      "34": "PA13", "37": "PA14", "42": "PB6", "43": "PB7", "44": "BOOT0", "7": "NRST",
      "35": "VSS", "36": "VDD", "47": "VSS", "48": "VDD"}),
    ("U2", "IMU 6-Axis Accel/Gyro LGA14", "LSM6DSO", False, 40207,
     {"1": "SDO", "4": "INT1", "5": "VDDIO", "6": "GND", "7": "GND", "8": "VDD", "12": "CS",
      "13": "SCL", "14": "SDA"}),
    ("U3", "Humidity/Temperature Sensor DFN", "SHT40-AD1B", False, 40231,
     {"1": "SDA", "2": "SCL", "3": "VDD", "4": "VSS"}),
    ("U4", "LDO 3.3V 300mA SOT-23-5", "TLV75533PDBVR", False, 30055,
     {"1": "IN", "2": "GND", "3": "EN", "4": "NC", "5": "OUT"}),
    ("U5", "ESD Protection 4-ch SOT-23-6", "TPD4E05U06", True, 30310,
     {"1": "IO1", "2": "GND", "3": "IO2", "4": "IO3", "5": "GND", "6": "IO4"}),
    ("C1", "CAP CER 10UF 10V X5R 0603", 1000342, False, 10034,
     {"1": "N/A", "2": "N/A"}),
    ("C2", "CAP CER 0.1UF 16V X7R 0402", 1000104, False, 10010, {"1": "N/A", "2": "N/A"}),
    ("C3", "CAP CER 0.1UF 16V X7R 0402", 1000104, False, 10010, {"1": "N/A", "2": "N/A"}),
    ("C4", "CAP CER 1UF 10V X5R 0402", 1000105, False, 10011, {"1": "1", "2": "2"}),
    ("C5", "CAP CER 4.7UF 10V X5R 0402", 1000475, True, 10047, {"1": "1", "2": "2"}),
    ("R1", "RES 10K 1% 0402", "RC0402FR-0710KL", False, 20103, {"1": "", "2": ""}),
    ("R2", "RES 2.2K 1% 0402", "RC0402FR-072K2L", False, 20222, {"1": "N/A", "2": "N/A"}),
    ("R3", "RES 2.2K 1% 0402", "RC0402FR-072K2L", False, 20222, {"1": "N/A", "2": "N/A"}),
    ("J1", "CONN USB-C 2.0 RECEPTACLE", "USB4105-GF-A", False, 50001,
     {"A4": "VBUS", "A1": "GND", "A5": "CC1", "B5": "CC2", "A6": "DP1", "A7": "DN1",
      "B4": "VBUS", "B1": "GND"}),
    ("J2", "HEADER 1x4 2.54MM SWD", "PH1-04-UA", False, 50104,
     {"1": "VCC", "2": "SWDIO", "3": "SWCLK", "4": "GND"}),
    ("D1", "LED RED 0603\nBright, 620nm", "150060RS75000", False, None, {"1": "K", "2": "A"}),
    ("TP1", "TEST POINT", None, False, None, {"1": "1"}),
]

NETS = [
    ("GND", ["U1(8:VSSA)", "U1(23:VSS)", "U1(35:VSS)", "U1(47:VSS)", "U2(6:GND)", "U2(7:GND)",
             "U3(4:VSS)", "U4(2:GND)", "U5(2:GND)", "U5(5:GND)", "C1(2:N/A)", "C2(2:N/A)",
             "C3(2:N/A)", "C4(2:2)", "C5(2:2)", "J1(A1:GND)", "J1(B1:GND)", "J2(4:GND)", "U1(44:BOOT0)"]),
    ("VBUS", ["J1(A4:VBUS)", "J1(B4:VBUS)", "U4(1:IN)", "U4(3:EN)", "C1(1:N/A)"]),
    ("+3V3", ["U4(5:OUT)", "U1(1:VBAT)", "U1(9:VDDA)", "U1(24:VDD)", "U1(36:VDD)", "U1(48:VDD)",
              "U2(5:VDDIO)", "U2(8:VDD)", "U2(12:CS)", "U3(3:VDD)", "C2(1:N/A)", "C3(1:N/A)",
              "C4(1:1)", "C5(1:1)", "R1(1:)", "R2(1:N/A)", "R3(1:N/A)", "J2(1:VCC)", "TP1(1:1)"]),
    ("NRST", ["U1(7:NRST)", "R1(2:)"]),
    ("I2C1_SCL", ["U1(42:PB6)", "U2(13:SCL)", "U3(2:SCL)", "R2(2:N/A)"]),
    ("I2C1_SDA", ["U1(43:PB7)", "U2(14:SDA)", "U3(1:SDA)", "R3(2:N/A)"]),
    ("IMU_INT1", ["U2(4:INT1)", "U1(10:PA0)"]),
    ("IMU_SA0", ["U2(1:SDO)"]),
    ("SWDIO", ["U1(34:PA13)", "J2(2:SWDIO)"]),
    ("SWCLK", ["U1(37:PA14)", "J2(3:SWCLK)"]),
    ("USB_CC1", ["J1(A5:CC1)", "U5(1:IO1)"]),
    ("USB_CC2", ["J1(B5:CC2)", "U5(3:IO2)"]),
    ("USB_DP", ["J1(A6:DP1)", "U5(4:IO3)"]),
    ("USB_DN", ["J1(A7:DN1)", "U5(6:IO4)"]),
    ("LED_K", ["D1(1:K)", "U1(11:PA1)"]),
    ("LED_A", ["D1(2:A)", "U4(4:NC)"]),
    ("N$17", []),
]


def write_netlist(path):
    lines = ["# Pro netlist", "# Design: sensor-hub", "# Date: 2024-05-14 09:31", ""]
    lines.append("BEGIN_COMPPINS")
    for ref, _desc, _pn, _depop, _iid, pins in PARTS:
        groups = ",".join(f"({num}:{name})" for num, name in pins.items())
        lines.append(f"{ref}({groups})")
    lines.append("END_COMPPINS")
    lines.append("")
    lines.append("BEGIN_NETS")
    for name, entries in NETS:
        lines.append(f"{name}: {', '.join(entries)};" if entries else f"{name}:;")
    lines.append("END_NETS")
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def write_bom(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "BOM"
    header = ["Ref Designator", "Qty", "Description", "Part Number", "Manufacturer", "DEPOP", "Internal ID"]
    ws.append(header)
    for cell in ws[1]:
        cell.font = Font(bold=True)
        cell.fill = PatternFill("solid", fgColor="DDEBF7")
    makers = {"U": "STMicro", "C": "Murata", "R": "Yageo", "J": "GCT", "D": "Wurth", "T": "Keystone"}
    for ref, desc, pn, depop, iid, _pins in PARTS:
        ws.append([ref, 1, desc, pn, makers.get(ref[0], ""), depop, iid])
        ws.cell(row=ws.max_row, column=3).alignment = Alignment(wrap_text=True)
    ws.column_dimensions["C"].width = 40
    ws.column_dimensions["E"].hidden = True
    wb.properties.creator = "sensor-hub"
    wb.save(path)


write_netlist(os.path.join(HERE, "sensor-hub.txt"))
write_bom(os.path.join(HERE, "sensor-hub.xlsx"))
